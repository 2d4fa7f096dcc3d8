#pragma once
// Spawn actions: the create commands of the script language (createInWorld,
// createInThis, createInUI, createInWidget, createInElem, createInTarget,
// createInParent, createInContact) create elements from element data over
// the action's duration, arranged by a named pattern. The element the action
// runs on is the creator and owns every element created.
//
// Drive (CCCreateIn): the plain action creates its one element on its first
// step. The patterns create element i on the first step whose progress t
// reaches (i + 1) / total, so the last one at t = 1 and all of them on the
// first step of a zero-length action. A creation the creator refuses (a
// "target" place without a target, say) uses up its position; a missing
// creator or missing element data does not, and the position is tried again
// on the next step. The created count restarts on every start, so a spawn
// inside a repeat spawns its full set on every run.
//
// Creation marker: the created elements carry the action's tag (set by the
// interpreter to the creator's user data or to the watcher that runs the
// script) as their user data, by which a stage knows the elements of its
// waves. Only a tag that names the creator's user data or one of its
// watchers is handed on; any other tag gives no marker.
//
// Patterns (parameters by position after the pattern name):
//   "divergent"   total, from angle, to angle, radius, then x/y offset pairs:
//                 a fan of directions, on an arc through the creation point
//                 when the radius is not 0
//   "multilineV"  total, spacing: columns centred on the creation point
//   "grid"        total, from angle, to angle (floats): a fan of directions
//   "offsetGroup" x step, y step, shuffle (1 or more): one element of each
//                 reference, stepped by the offset, optionally reshuffled on
//                 every start
//   "ratioGroup"  ratios (percent list), counts (list), explode style: one
//                 reference picked by the ratios (or every reference by its
//                 count when no ratio is given), optionally scattered
//                 ("explodeA" .. "explodeE")
// Random draws go through the random seam (Base/App/Random.h).

#include <string>
#include <vector>

#include "Base/Data/Param.h"
#include "engine/actions/Action.h"
#include "engine/base/WeakRef.h"

class BaseElement;
class ElementData;
class Exp;

class CCCreateIn : public engine::ActionInterval {
public:
    // The spawn action of a parsed create call, by its pattern name (a plain
    // CCCreateIn for none or any other name). The call's references should be
    // resolved first; a reference that names no element data is logged.
    static CCCreateIn* createFromCall(const Exp& call, BaseElement* creator);

    static CCCreateIn* create(float duration, const CName& ref, const std::vector<Param>& params,
                              const std::vector<InitParam>& initParams, const std::string& where);
    // Looks the reference's data up and keeps its instance name.
    bool init(float duration, const CName& ref, const std::vector<Param>& params,
              const std::vector<InitParam>& initParams, const std::string& where);
    // Holds the data (may be none), keeps copies of the lists, reads the
    // pattern's parameters.
    bool init(float duration, ElementData* data, const std::vector<Param>& params,
              const std::vector<InitParam>& initParams, const std::string& where);
    ~CCCreateIn() override;

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    bool isDone() const override;

    int getCreatedCount() const { return m_created; }
    int getTotal() const { return m_total; }
    const ElementData* getElementData() const { return m_data; }

protected:
    CCCreateIn() = default;

    // Reads the pattern's parameters (total = 1 for the plain action).
    virtual void onParseParams();
    // Creates what is due at progress t.
    virtual void onCreateElements(float t);

    // The patterns' drive: element i for every position from the created
    // count while i < truncate(t x total), stopping at the first creation
    // that gives no element.
    void createUpTo(float t);
    // Pattern steps of createUpTo: make element i (from the held data unless
    // the pattern names its own reference), then arrange it.
    virtual BaseElement* createAt(int index);
    virtual void placeElement(BaseElement* element, int index);

    // From the held data with the held instance name.
    BaseElement* createElement();
    // From the reference's data with its instance name.
    BaseElement* createElement(const CName& ref);
    // Counts the attempt when there are data and a creator; the created
    // element gets the init parameters.
    BaseElement* createElement(const ElementData* data, const std::string& iname);
    void applyInitParams(BaseElement* element);

    BaseElement* creator() const { return m_creator.get(); }
    int paramInt(int index, int def) const;
    float paramFloat(int index, float def) const;

    ElementData* m_data = nullptr; // counted reference
    std::string m_iname;
    std::vector<InitParam> m_initParams;
    std::vector<Param> m_params;
    std::string m_where;
    engine::WeakRef<BaseElement> m_creator;
    int m_created = 0;
    int m_total = 0;

private:
    // The creation marker for the created elements, or none.
    engine::Ref* creationMarker() const;
};

// The frame of the patterns: each creates what is due by the drive of
// createUpTo.
class CCPatternCreateIn : public CCCreateIn {
protected:
    CCPatternCreateIn() = default;
    void onCreateElements(float t) override;
};

// The frame of the patterns that create from a list of references (no held
// element data of their own).
class CCGroupCreateIn : public CCPatternCreateIn {
public:
    bool init(float duration, const std::vector<CName>& refs, const std::vector<Param>& params,
              const std::vector<InitParam>& initParams, const std::string& where);

    // The references in their present order.
    const std::vector<CName>& getReferences() const { return m_refs; }

protected:
    CCGroupCreateIn() = default;

    std::vector<CName> m_refs;
};

class CCDivergentCreateIn : public CCPatternCreateIn {
public:
    static CCDivergentCreateIn* create(float duration, const CName& ref, const std::vector<Param>& params,
                                       const std::vector<InitParam>& initParams, const std::string& where);

protected:
    CCDivergentCreateIn() = default;
    void onParseParams() override;
    void placeElement(BaseElement* element, int index) override;

private:
    int m_fromAngle = 0;
    int m_toAngle = 0;
    int m_radius = 0;
    std::vector<int> m_xOffsets;
    std::vector<int> m_yOffsets;
};

class CCMultilineVerticalCreateIn : public CCPatternCreateIn {
public:
    static CCMultilineVerticalCreateIn* create(float duration, const CName& ref, const std::vector<Param>& params,
                                               const std::vector<InitParam>& initParams, const std::string& where);

protected:
    CCMultilineVerticalCreateIn() = default;
    void onParseParams() override;
    void placeElement(BaseElement* element, int index) override;

private:
    int m_spacing = 0;
};

class CCGridCreateIn : public CCPatternCreateIn {
public:
    static CCGridCreateIn* create(float duration, const CName& ref, const std::vector<Param>& params,
                                  const std::vector<InitParam>& initParams, const std::string& where);

protected:
    CCGridCreateIn() = default;
    void onParseParams() override;
    void placeElement(BaseElement* element, int index) override;

private:
    float m_fromAngle = 0.0f;
    float m_toAngle = 0.0f;
};

class CCOffsetGroupCreateIn : public CCGroupCreateIn {
public:
    static CCOffsetGroupCreateIn* create(float duration, const std::vector<CName>& refs,
                                         const std::vector<Param>& params, const std::vector<InitParam>& initParams,
                                         const std::string& where);

    void startWithTarget(engine::Node* target) override;

protected:
    CCOffsetGroupCreateIn() = default;
    void onParseParams() override;
    BaseElement* createAt(int index) override;
    void placeElement(BaseElement* element, int index) override;

private:
    float m_xStep = 0.0f;
    float m_yStep = 0.0f;
    bool m_shuffle = false;
};

class CCRatioGroupCreateIn : public CCGroupCreateIn {
public:
    static CCRatioGroupCreateIn* create(float duration, const std::vector<CName>& refs,
                                        const std::vector<Param>& params, const std::vector<InitParam>& initParams,
                                        const std::string& where);

    void startWithTarget(engine::Node* target) override;

    // The reference the ratios picked at start (-1 for none).
    int getChosen() const { return m_chosen; }
    bool isAllReferences() const { return m_allReferences; }

protected:
    CCRatioGroupCreateIn() = default;
    void onParseParams() override;
    BaseElement* createAt(int index) override;
    void placeElement(BaseElement* element, int index) override;

private:
    std::vector<int> m_ratios;
    std::vector<int> m_counts;
    std::string m_explodeStyle;
    int m_chosen = -1;
    bool m_allReferences = false;
};
