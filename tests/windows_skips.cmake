# What the Windows build does not run under Wine, and why; the README lists the same.

# Whole folders:
set(velmora_windows_skipped_folders
  # The command line's tests start velmora-cli and GNU gettext's tools (msgfmt, msgcat)
  # through a POSIX shell. On Windows the command line is checked end to end by
  # tests/windows/same_as_linux.sh instead: the same commands under Wine and on Linux.
  cli
  # Build-tree checks of the sources' layering and of the Linux install and .deb package.
  layering
  install
)
# (tests/crash is left out by the top-level CMakeLists.txt: it kills its child process with
# fork, signals and strace.)

# Single cases, per test program, as velmora_windows_skips_<program> lists of gtest names.
set(velmora_windows_skips_qt_tests
  # Qt's own file dialog, walked through by the test, first lists Wine's Z: drive (the whole
  # Linux root) and does not answer within the test's ten seconds under Wine.
  QtWindowTest.BrowseShortcutOpensFileDialogAndFillsThePath
)
set(velmora_windows_skips_app_tests
  # Counts the kernel's read calls through Linux's /proc/self/io, which Windows does not have.
  ActionReadsTest.EachActionReadsTheTableAndTheMessageFileOnce
)
