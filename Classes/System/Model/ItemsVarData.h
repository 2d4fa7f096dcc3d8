#pragma once
// The cache of the player's item counts. The counts arrive in the item lists
// of the game server's replies, which the network layer writes here on the
// game thread; the cache also keeps the record of what the last request
// changed (item name -> new count minus old count) and the items-changed
// flag. Its own requests: reload (10002), compound (10003), purchase (10011)
// and using all experience items (10028). Game thread only.

#include <string>
#include <unordered_map>

#include "System/Model/ItemVarData.h"
#include "System/Model/VarData.h"
#include "System/Model/VarDataBase.h"

class ItemsVarData : public VarDataBase {
public:
    static ItemsVarData* getInstance();

    // Current count; creates the entry with 0 when the item has none.
    int getItemCount(const std::string& name);
    // The observable count of an item, created with 0 on first access.
    ItemVarData& getItem(const std::string& name) { return itemCounts[name]; }

    // 10002: the server reports every count in the reply's item list.
    void reload(Done done) override;
    // Empties the counts and the change record, and sets the changed flag back
    // to false without notification; the listeners of the counts and of the
    // flag are dropped too.
    void reset() override;

    void compound(const std::string& propid, Done done);                 // 10003
    void buy(int source, const std::string& propid, int num, Done done); // 10011
    void buy(int source, const std::string& propid, Done done);          // 10011, one piece
    void useAllExpItems(Done done);                                      // 10028

    std::unordered_map<std::string, ItemVarData> itemCounts;
    std::unordered_map<std::string, int> itemChanges;
    VarData<bool> itemsChanged{false};

private:
    ItemsVarData() = default;
};
