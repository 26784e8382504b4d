#pragma once
// The program-wide debug flags, set by the ".debug" command and read where
// they act: 1 the scope's diagnostics box, 2 no targets drawn, 4 the
// controller list left empty, 8 the aircraft list left empty. 0 at start.
// User-interface thread only.

int DebugFlags();
void SetDebugFlags(int flags);

// Bits of the flags, for their readers.
inline constexpr int kDebugScopeBox = 1;
inline constexpr int kDebugHideTargets = 2;
inline constexpr int kDebugEmptyControllerList = 4;
inline constexpr int kDebugEmptyAircraftList = 8;
