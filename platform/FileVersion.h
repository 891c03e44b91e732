#pragma once
// The version of a program file. Each build carries its version (four numbers
// separated by points, set at build time) in a marked record inside the
// program file, the way a Windows program carries its version resource, so
// the version of any program file (the running one or a downloaded one) can
// be read from the file itself.

#include <QString>

namespace FileVersion {

/// The "FileVersion" text recorded in the file, trimmed; empty when the file
/// has no such record or cannot be read.
QString of(const QString &fileName);
/// The version this build was made with.
QString built();

/// Compares two versions part by part as numbers ("1.10.0.0" is newer than
/// "1.9.9.9"); missing trailing parts count as 0. Returns <0, 0 or >0; sets
/// `ok` to false (and returns 0) when either is not a list of numbers.
int compare(const QString &a, const QString &b, bool *ok = nullptr);

} // namespace FileVersion
