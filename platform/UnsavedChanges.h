#pragma once
// A docked screen that can hold changes the user typed and has not saved (a
// card). Whoever closes screens for reasons of its own (a change of company
// closes every screen of the company before) asks the user about such a
// screen first, and leaves it open when told to keep it.

class UnsavedChanges {
public:
    virtual ~UnsavedChanges() = default;
    /// True while the screen holds changes that are not saved.
    virtual bool hasUnsavedChanges() const = 0;
};
