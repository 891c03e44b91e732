// Anchor so the layouts library has an object of its own besides its resources.
namespace { [[maybe_unused]] const int formsAnchor = 0; }
