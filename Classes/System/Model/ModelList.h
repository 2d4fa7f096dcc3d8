#pragma once
// A list of sub-models that a model owns and hands out through a list value.
// The list holds one reference on each model. A list getter that rebuilds its
// models starts a new generation with renew(): the models handed out by the
// previous read stay alive until the read after it, so rows bound to them can
// still remove their listeners while the binding rebuilds them. A binding
// that keeps a model longer retains it. Game thread only.

#include <vector>

#include "System/Model/BaseModel.h"

class ModelList {
public:
    using Models = std::vector<BaseModel*>;

    // Empties the list first, then drops one reference of each model (a
    // model's destructor may so reach the list safely).
    static void releaseAll(Models& models)
    {
        Models gone;
        gone.swap(models);
        for (BaseModel* m : gone) m->release();
    }

    ModelList() = default;
    ~ModelList() { clear(); }
    ModelList(const ModelList&) = delete;
    ModelList& operator=(const ModelList&) = delete;

    // The current models become the previous generation; the generation
    // before them is released.
    void renew()
    {
        releaseAll(m_previous);
        m_previous.swap(m_current);
    }
    // Appends a model, taking over its creation reference.
    void add(BaseModel* model)
    {
        if (model) m_current.push_back(model);
    }
    // Releases both generations.
    void clear()
    {
        releaseAll(m_previous);
        releaseAll(m_current);
    }

    Models* get() { return &m_current; }
    const Models& models() const { return m_current; }
    size_t size() const { return m_current.size(); }

private:
    Models m_current;
    Models m_previous;
};
