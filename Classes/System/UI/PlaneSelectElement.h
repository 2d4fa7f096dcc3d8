#pragma once
// The hangar's plane selection, as the screens around it share it.
// m_planeIndex is the index, in planes_model's plane list, of the plane the
// hangar shows (-1 at start); it outlives the hangar screen. The hangar and
// its plane list set it; the guide's plane triggers read it.

class PlaneSelectElement {
public:
    static int m_planeIndex;
};
