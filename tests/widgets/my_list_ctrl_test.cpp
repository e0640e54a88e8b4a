/*
 * Checks the two-column parameter list from setup to fill. SetupParamList sets titles and widths
 * and leaves the list without rows; FillParamList then writes one row per parameter of the device
 * type, taking values from a MeterParamText that ParamToText has filled. Each test builds its own
 * list and runs setup before any fill.
 */
#include <QHeaderView>

#include <gtest/gtest.h>

#include "model/device_type.h"
#include "model/meter_param.h"
#include "model/meter_texts.h"
#include "widgets/my_list_ctrl.h"

namespace tessaro {
namespace {

TEST(ParamList, RepeatedSetupNeverDuplicatesColumnsOrKeepsRows) {
    CMyListCtrl list;
    SetupParamList(list, {"Setting Parameters", "Content"}, {160, 200}, nullptr);
    FillParamList(nullptr, list, kDeviceTypeSound);
    ASSERT_EQ(list.rowCount(), 13);
    // The list holds 13 rows at this point, so the row check below proves that setup clears them.
    SetupParamList(list, {"Record Parameters", "Content"}, {125, 150}, nullptr);
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "Record Parameters");
    EXPECT_EQ(list.columnWidth(0), 125);
    EXPECT_EQ(list.columnWidth(1), 150);
}

TEST(ParamList, FillsRowsOfEachDeviceType) {
    CMyListCtrl list;
    SetupParamList(list, {"Record Parameters", "Content"}, {160, 200}, nullptr);
    MeterParam block;
    block.SetAddress(12);
    MeterParamText text;
    ParamToText(&block, &text, kDeviceTypeLight);

    FillParamList(&text, list, kDeviceTypeLight);
    ASSERT_EQ(list.rowCount(), 11);
    EXPECT_EQ(list.ColumnTexts(0)[7], "Lux Alarm");
    EXPECT_EQ(list.ColumnTexts(1)[0], "12");

    // A null text source still gives all 13 labels, with empty values.
    FillParamList(nullptr, list, kDeviceTypeSound);
    ASSERT_EQ(list.rowCount(), 13);
    EXPECT_EQ(list.ColumnTexts(0)[12], "Is Noise Alarm");
    EXPECT_EQ(list.ColumnTexts(1)[0], "");  // labels only

    // Device type 0 gets no rows even with texts supplied, and the 13 rows of the previous fill
    // must go.
    FillParamList(&text, list, 0);
    EXPECT_EQ(list.rowCount(), 0);
}

TEST(ParamList, CellsAreNotEditableAndHeaderDoesNotSort) {
    CMyListCtrl list;
    SetupParamList(list, {"Setting Parameters", "Content"}, {160, 200}, nullptr);
    FillParamList(nullptr, list, kDeviceTypeLight);
    EXPECT_FALSE(list.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_FALSE(list.horizontalHeader()->sectionsClickable());
}

}  // namespace
}  // namespace tessaro
