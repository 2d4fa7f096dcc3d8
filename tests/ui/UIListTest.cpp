// The screen element's lists: template rows, element rows with their instance
// names, rows bound to models, registrations by name, grids of screen cells
// and the slide-in of "showList".
#include <gtest/gtest.h>

#include "Base/Element/Kinds/GridElement.h"
#include "System/Model/BaseModel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "support/UIFixture.h"

namespace {

// A row screen that records the model it was given and its refreshes.
class RecordingRow : public UIElement {
public:
    // The list is static and shared by all rows of the process, so entries from one test would
    // still be there in the next; SetUp empties it.
    static std::vector<std::string>& log()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    void setModel(BaseModel* model) override
    {
        // The base call comes first, so the row already holds its model when the entry is written.
        // A refresh made inside that call would be logged before "model"; the tests expect it
        // after.
        UIElement::setModel(model);
        log().push_back(model ? "model" : "null");
    }
    void updateUi() override
    {
        UIElement::updateUi();
        // A row without a model writes no "refresh", which is why a null row leaves the single
        // entry "null".
        if (getModel()) log().push_back("refresh");
    }
};

class UIListTest : public UITest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because screen() builds on what it sets up. The row class
        // has to be registered before a test creates rows from "uitest/recordingRow".
        UITest::SetUp();
        // A class type of the registry that this suite builds nothing else of.
        ElementFactory::registerClass("SweepResultItemElement",
                                      [] { return static_cast<BaseElement*>(new RecordingRow()); });
        RecordingRow::log().clear();
        host = screen("uis/sampleList");
        list = dynamic_cast<engine::ui::ListView*>(host->findWidgetByName("list_rows"));
        // The cast gives null both for a missing widget and for one that is not a list. A fatal
        // failure in SetUp makes gtest skip the test body, so the tests use the list unchecked.
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        // The registry outlives the test, so the creator is replaced before the base fixture ends;
        // later suites then do not get a RecordingRow under this class name.
        ElementFactory::registerClass("SweepResultItemElement", nullptr);
        UITest::TearDown();
    }

    UIElement* host = nullptr;
    engine::ui::ListView* list = nullptr;
};

TEST_F(UIListTest, TemplateRowsAreFilledWithTheirIndex)
{
    std::vector<int> filled;
    host->addListItem(list, [&](engine::ui::Widget*, int i) { filled.push_back(i); }); // no template: nothing
    EXPECT_EQ(list->getItemCount(), 0);
    host->setListItemModel(list, "ui/listRow.ExportJson");
    host->updateList(list, 3, [&](engine::ui::Widget* row, int i) {
        UIElement::setWidgetNumber(row->findWidgetByName("Label_name"), i, "row %d");
        filled.push_back(i);
    });
    host->addListItem(list, [&](engine::ui::Widget*, int i) { filled.push_back(i); });
    // updateList fills 0, 1 and 2; addListItem then passes the item count before the new row, 3.
    // Had the first call, made without a template, run its callback, a further number would stand
    // in front.
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(list->getItemCount(), 4);
    auto* label = dynamic_cast<engine::ui::Text*>(list->getItem(2)->findWidgetByName("Label_name"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringValue(), "row 2");
    // A count of 0 still clears the four rows already there, and the callback must not run.
    host->updateList(list, 0, [&](engine::ui::Widget*, int) { ADD_FAILURE() << "fill called"; });
    EXPECT_EQ(list->getItemCount(), 0);
}

TEST_F(UIListTest, ElementRowsAreSizedNamedAfterTheListAndContinueFromTheItemCount)
{
    BaseElement* first = host->addListElement(list, std::string("uis/sampleRow"));
    ASSERT_NE(first, nullptr);
    // The suffix is the item count before the row is added: 0 for an empty list.
    EXPECT_EQ(first->getIName(), "list_rows_item_0");
    EXPECT_EQ(list->getItem(0)->getSize(), engine::Size(400, 80));
    // The element sits at the middle of its 400 x 80 row, hence (200, 40).
    EXPECT_EQ(first->getPosition(), engine::Vec2(200, 40));

    // Rows bound to models, then a named row after them.
    host->setListItemElement("list_rows", "uitest/recordingRow");
    // A null model still takes a row; only its refresh is left out.
    std::vector<BaseModel*> models{nullptr, nullptr, nullptr};
    BaseModel model;
    models[1] = &model;
    host->updateListElement(list, models);
    // The sample row added above is gone: updating replaces the content, giving 3 rows and not 4.
    EXPECT_EQ(list->getItemCount(), 3);
    // Row 0 logs "null", row 1 "model" and then "refresh", row 2 "null": a row is bound and
    // refreshed before the next one is made.
    EXPECT_EQ(RecordingRow::log(), (std::vector<std::string>{"null", "model", "refresh", "null"}));
    BaseElement* next = host->addListElement(list, std::string("uis/sampleRow"));
    ASSERT_NE(next, nullptr);
    // Three bound rows came before, so the count of 3 becomes the suffix, whichever way those rows
    // were made.
    EXPECT_EQ(next->getIName(), "list_rows_item_3");
}

TEST_F(UIListTest, ARegistrationOnANameThatIsNoListKeysNullAndUnregisteredListsGetEmptyRows)
{
    host->setListItemElement("btn_close", "uis/sampleRow"); // a button: the null key
    EXPECT_EQ(host->getItemElementName(nullptr), "uis/sampleRow");
    // The list itself has no registration, as the one above went to the null key. No element is
    // made, yet an empty item is added and counts as a row. The cast picks the model overload over
    // the one taking a name.
    EXPECT_EQ(host->addListElement(list, static_cast<BaseModel*>(nullptr)), nullptr);
    ASSERT_EQ(list->getItemCount(), 1);
    EXPECT_EQ(list->getItem(0)->getSize(), engine::Size(0, 0));

    std::vector<int> filled;
    // The callback runs for both indices even though there is no element, so callbacks must expect
    // null here. The final count of 2 shows that the earlier empty row was dropped.
    host->updateListElement(list, 2, [&](BaseElement* e, int i) {
        EXPECT_EQ(e, nullptr);
        filled.push_back(i);
    });
    EXPECT_EQ(filled, (std::vector<int>{0, 1}));
    EXPECT_EQ(list->getItemCount(), 2);
}

TEST_F(UIListTest, GridCellsAreBoundInOrderAndCellsThatAreNoScreensAreSkipped)
{
    ElementData* d = data(R"({"c_name": "t/gridHost", "class_type": "UIElement"})");
    // The static cast is unchecked and relies on the class_type "UIElement" in the data above.
    auto* gridHost = static_cast<UIElement*>(world->createElement(d, "this", "grid_host", nullptr));
    auto* grid = static_cast<GridElement*>(gridHost->createElement("uitest/sampleGrid", "this"));
    ASSERT_NE(grid, nullptr);
    // The name must be set before the registration below, which finds the grid by it; an unknown
    // name would land on the null key, as the end of this test shows.
    grid->setIName("grid");
    gridHost->setGridItemElement("grid", "uitest/recordingRow");
    BaseModel a, b;
    gridHost->updateGridElement(grid, {&a, &b});
    EXPECT_EQ(grid->getItemCount(), 2);
    EXPECT_EQ(RecordingRow::log(), (std::vector<std::string>{"model", "refresh", "model", "refresh"}));
    EXPECT_EQ(static_cast<UIElement*>(grid->getItemElement(1))->getModel(), &b);

    // Cells of plain elements take no model; the grid is refilled from empty.
    gridHost->setGridItemElement("grid", "uitest/plainCell");
    gridHost->updateGridElement(grid, {&a, &b, &a});
    // Three cells, not 2 + 3 = 5.
    EXPECT_EQ(grid->getItemCount(), 3);
    gridHost->setGridItemElement("no_such_grid", "x");
    EXPECT_EQ(gridHost->getItemElementName(nullptr), "x");
}

TEST_F(UIListTest, ShowListSlidesTheRowsInFromTheRightOneAfterAnother)
{
    EXPECT_EQ(command(host, "showList", {"list_rows"}), nullptr); // empty list: no action
    for (int i = 0; i < 3; ++i) host->addListElement(list, std::string("uis/sampleRow"));
    // The resting places are taken before the slide starts, because showListView moves the rows at
    // once.
    std::vector<engine::Vec2> rest;
    for (engine::ui::Widget* item : list->getItems()) rest.push_back(item->getPosition());
    host->showListView("list_rows");
    const float w = list->getSize().width;
    // No frame has run yet, and the last row already stands one list width to the right of its
    // place.
    EXPECT_EQ(list->getItem(2)->getPosition(), rest[2] + engine::Vec2(w, 0));
    frames(7); // the first row's 0.1 s
    EXPECT_EQ(list->getItem(0)->getPosition(), rest[0]);
    // Only x differs from the resting place: the second row is still on its way while the first
    // has arrived.
    EXPECT_EQ(list->getItem(1)->getPosition().y, rest[1].y);
    EXPECT_GT(list->getItem(1)->getPosition().x, rest[1].x);
    frames(14);
    // After 7 + 14 = 21 frames, 0.35 s at 60 frames a second, the three rows have had their 0.1 s
    // one after another and rest exactly where they began.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->getItem(i)->getPosition(), rest[i]) << i;
}

} // namespace
