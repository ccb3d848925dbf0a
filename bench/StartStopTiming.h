#pragma once
// Times of setParameter(8, ...) starting and stopping the countdown, called
// from a thread of their own as a host's audio thread calls them, next to a
// plain atomic store timed the same way.

struct AEffect;

// Prints the medians, the maxima and their ratios to the atomic store.
void PrintStartStopTiming(AEffect* effect);
