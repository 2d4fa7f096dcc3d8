#pragma once
// The observable count of one item (initial count 0).

#include "System/Model/VarData.h"

class ItemVarData : public VarData<int> {
public:
    ItemVarData() : VarData<int>(0) {}
    using VarData<int>::operator=;
};
