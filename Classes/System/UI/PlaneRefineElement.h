#pragma once
// The refining screen ("scenes/planeRefine"): planes_model's refine plane
// with its three refinable stats, the cost of one refine and of a batch, and
// the two refine buttons; without a plane the pick button and silhouette.
// Bindings on planes_model are group -1; those on the refine plane group 1,
// rebound whenever the refine plane changes. Game thread only.

#include <string>

#include "Base/Element/UIElement.h"

class PlaneModel;

class PlaneRefineElement : public UIElement {
public:
    // Steps of a batch refine: 10, or the free points when fewer.
    static int batchSteps(int freePoints);

    void initElement(const ElementData* data) override;
    void setModel(BaseModel* model) override;
    virtual void setPlaneModel(PlaneModel* model);
    // The "refine" item icons: needed for one refine and for a batch.
    void updateRefineCount();
    void onClicked(const std::string& widgetName) override;

    PlaneModel* getPlaneModel() const { return m_plane; }

private:
    // n = 1 one refine, -1 the batch.
    void doRefine(int n);

    PlaneModel* m_plane = nullptr; // planes_model's
};
