#pragma once
// The aircraft model compiled into one display list of a display's GL
// context. Display lists belong to the context they were made in, and the
// displays do not share theirs: the list is made and deleted only with its
// own display's context current, so that deleting it never frees a list of
// another display that happens to carry the same name.

class ScopeHost;

class AircraftModelList {
public:
    // Keeps the host without owning it; the host outlives this object.
    explicit AircraftModelList(ScopeHost* host) : host(host) {}
    // Makes the host's context current and deletes the list; when the
    // context cannot be made current the list is left to go with it.
    ~AircraftModelList();
    AircraftModelList(const AircraftModelList&) = delete;
    AircraftModelList& operator=(const AircraftModelList&) = delete;

    // The list, compiled at the first call; the host's context must be
    // current. 0 when no list could be made.
    unsigned Name();

private:
    ScopeHost* host;
    unsigned name = 0;
};
