#pragma once
// The view model of one item: its name and display name.

#include <string>

class ItemModel {
public:
    explicit ItemModel(std::string name) : m_name(std::move(name)) {}

    const std::string& getName() const { return m_name; }
    // The item table's display name, or "Unknown Props" without a row.
    std::string getDisplayName() const;

private:
    std::string m_name;
};
