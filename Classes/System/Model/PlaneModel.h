#pragma once
// One plane's view model: first version with the rating the scripts read.

class PlaneModel {
public:
    virtual ~PlaneModel() = default;
    // Whole-number combat rating of the plane.
    virtual int getTotalForce() { return 0; }
};
