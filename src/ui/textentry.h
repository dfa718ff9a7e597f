// One-line text entries. STAND-IN until the widget set is built: the text buffer, the one
// member the network screens' change callbacks read (it ends in the caret '_' while edited).
#pragma once

constexpr int kTextEntrySize = 128;

class TextEntry {
public:
    char m_text[kTextEntrySize] = {};
};
