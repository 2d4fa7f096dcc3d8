#pragma once
// Request service of the depot: selling items, opening boxes, stamina cards,
// pouring experience items into the experience pool, and the three bulk
// actions. No reply has a body: what changes arrives in the side lists.
// Stateless; game thread only.

#include <functional>
#include <string>

class DepotModel {
public:
    using DoneFn = std::function<void()>;

    static DepotModel* getInstance();

    void sellProps(const std::string& propid, int count, DoneFn fn); // 10008
    void openBox(const std::string& propid, DoneFn fn);              // 10009
    void usePowerCard(const std::string& propid, DoneFn fn);         // 10010
    void sellAllUselessProps(DoneFn fn);                             // 10027
    void importAllExp(DoneFn fn);                                    // 10028, useType 2
    void importExp(const std::string& propid, int count, DoneFn fn); // 10028, useType 1
    void openAllBox(DoneFn fn);                                      // 10029

private:
    DepotModel() = default;
};
