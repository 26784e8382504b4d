// Holds the precompiled header of its target; no code.
