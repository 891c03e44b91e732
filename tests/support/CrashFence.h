#pragma once
// A table row of a test run in a child process of the test program, so that
// a crash (a stack overflow, a bad pointer) fails that row with what the
// child printed, and the other rows and tests still run.
//
//     void anyKey()
//     {
//         if (CrashFence::ranInChild())
//             return;      // this process: the child's outcome is reported
//         ...              // the child: the row itself
//     }
//
// The child is the same test program asked for this function and data row
// alone; it runs initTestCase and cleanupTestCase too, so keep them light.

namespace CrashFence {

/// In the test program: runs the current row in a child process, fails it
/// when the child failed, crashed or hung, and returns true. In that child:
/// returns false, so the row runs there.
bool ranInChild();

} // namespace CrashFence
