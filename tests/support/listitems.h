// A scroll list as a test reads and clicks it: its items' labels, and a click on an item.
#pragma once
#include "host/hostwindow.h"
#include "ui/button.h"
#include "ui/scrolllist.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The labels of the list's items, first to last.
inline std::vector<std::string> ListLabels(ScrollList* list)
{
    std::vector<std::string> out;
    for (int32_t i = 0; Control* item = list->GetItem(i); ++i)
        out.push_back(GetItemText(static_cast<Button*>(item)));
    return out;
}

// The left button down and up again just inside the item's corner.
inline void ClickListItem(ScrollList* list, int32_t index)
{
    Control* item = list->GetItem(index);
    ASSERT_NE(item, nullptr);
    list->OnLButtonDown(item->m_rect.left + 2, item->m_rect.top + 2, MK_LBUTTON, 0);
    list->OnLButtonUp(item->m_rect.left + 2, item->m_rect.top + 2, 0, 0);
}
