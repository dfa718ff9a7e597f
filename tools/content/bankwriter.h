// The string bank writer. A bank is a text file: a header line of two decimal numbers
// separated by a TAB (the number of strings and of lines after the header), then one string
// per line in index order; lines that begin with '#' are comments and take no index. A line
// break inside a string is written as a backslash and an n, which reads back as a blank and
// a line feed, so a text can only break after a blank.
#pragma once
#include <string>
#include <vector>

namespace kit {

class StringBankWriter {
public:
    void Comment(const std::string& text);
    // Refuses what the format cannot carry: a '#' first, a carriage return, a line feed
    // that does not follow a blank, or a backslash followed by n.
    bool Add(const std::string& text);
    int Count() const { return m_count; }

    // crlf: CR LF line ends; finalLineFeed false leaves the last line unended (it is lost).
    std::string Build(bool crlf = false, bool finalLineFeed = true) const;
    bool Write(const std::string& file, bool crlf = false, bool finalLineFeed = true) const;

private:
    std::vector<std::string> m_lines;
    int m_count = 0;
};

}  // namespace kit
