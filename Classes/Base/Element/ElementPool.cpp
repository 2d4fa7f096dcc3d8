// Elements come and go by the thousand in a battle: their blocks are kept for
// the next element of the same size (engine/base/BlockPool.h).
#include "Base/Element/BaseElement.h"
#include "engine/base/BlockPool.h"

void* BaseElement::operator new(size_t size)
{
    return engine::BlockPool::take(size);
}

void BaseElement::operator delete(void* block, size_t size)
{
    engine::BlockPool::give(block, size);
}
