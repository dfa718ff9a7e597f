/*
 * Collects strings and comments as finished lines, then puts the header in front when the text is
 * built. Add assembles each line apart, so a refused string leaves the bank unchanged.
 */
#include "content/bankwriter.h"

#include "content/kitfile.h"

namespace kit {

void StringBankWriter::Comment(const std::string& text) { m_lines.push_back("#" + text); }

bool StringBankWriter::Add(const std::string& text)
{
    if (!text.empty() && text[0] == '#')
        return false;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r')
            return false;
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
            return false;
        if (c == '\n') {
            if (line.empty() || line.back() != ' ')
                return false;
            // The blank before the break gives its place to the backslash, since reading the pair
            // back restores both characters.
            line.back() = '\\';
            line += 'n';
            continue;
        }
        line += c;
    }
    m_lines.push_back(line);
    ++m_count;
    return true;
}

std::string StringBankWriter::Build(bool crlf, bool finalLineFeed) const
{
    const char* end = crlf ? "\r\n" : "\n";
    // The second number includes comment lines: two strings and one comment give 2 and 3.
    std::string out = std::to_string(m_count) + "\t" + std::to_string(m_lines.size()) + end;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i];
        if (finalLineFeed || i + 1 < m_lines.size())
            out += end;
    }
    return out;
}

bool StringBankWriter::Write(const std::string& file, bool crlf, bool finalLineFeed) const
{
    return WriteTextFile(file, Build(crlf, finalLineFeed));
}

}  // namespace kit
