// The throw-away board root every test process gets (default_board_root.cpp).
#pragma once

namespace testsupport {

// In a child forked to run one test case: forgets the parent's scratch
// directories (the parent removes them), gives the child a fresh default board
// root when the parent made one, and runs the other set-ups registered with
// AtEachChild (temp_dir.h), so that no case finds what another left there.
void StartChild();

}  // namespace testsupport
