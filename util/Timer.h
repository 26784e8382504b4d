#pragma once
// Seconds since the first call, from the monotonic clock.

double SecondsSinceStart();
