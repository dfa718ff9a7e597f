// The overhead map's wording of the content kit as bank 7 ("fonts\strohm.txt") of a string
// table made for the test in the current folder, and dropped again.
#pragma once
#include "content/bankwriter.h"
#include "content/overheadart.h"
#include "platform/stringtable.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

class OverheadTexts {
public:
    OverheadTexts()
    {
        kit::StringBankWriter w;
        for (int i = 0; i < 65; ++i) {
            const char* text = kit::OverheadBankText(i);
            EXPECT_TRUE(w.Add(text ? text : "Text " + std::to_string(i)));
        }
        mkdir("fonts", 0755);
        EXPECT_TRUE(w.Write("fonts/strohm.txt"));
        m_before = gStringTable;
        gStringTable = new StringTable;
    }
    ~OverheadTexts()
    {
        delete gStringTable;
        gStringTable = m_before;
    }
    OverheadTexts(const OverheadTexts&) = delete;
    OverheadTexts& operator=(const OverheadTexts&) = delete;

    // The text of an id of bank 7.
    static std::string Of(uint32_t id) { return kit::OverheadBankText(int(id & 0xFFFF)); }

private:
    StringTable* m_before = nullptr;
};
