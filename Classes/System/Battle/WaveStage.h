#pragma once
// What the world asks of a stage element (the stage wave driver): whether an
// element belongs to its waves, and its wave counter. A stage is an element
// of class "Stage" that also implements this; the world lists every "Stage"
// child it is given, and a stage element without this interface created no
// wave element.

class BaseElement;

class WaveStage {
public:
    // The element, or its owner, carries this stage's creation marker.
    virtual bool isElementCreatedInWave(BaseElement* element) = 0;
    // The current wave number (-1 before the first wave).
    virtual int getWaves() const = 0;

protected:
    ~WaveStage() = default;
};
