#include "ledger/pg_statement.h"

#include <map>

namespace {

bool NameStart(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_'; }
bool NamePart(char ch) { return NameStart(ch) || (ch >= '0' && ch <= '9'); }

// The end of what opens at text[at] with close (a quote doubles itself), or npos.
std::size_t QuoteEnd(const std::string& text, std::size_t at, char close) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != close) continue;
        if (i + 1 < text.size() && text[i + 1] == close) {
            ++i;
            continue;
        }
        return i;
    }
    return std::string::npos;
}

}  // namespace

bool ToPgStatement(const SqlStatement& statement, PgStatement& out, std::string& error) {
    out = {};
    error.clear();
    const std::string& text = statement.text;
    std::map<std::string, int> numbers;
    std::map<std::string, const SqlValue*> values;
    for (const auto& [name, value] : statement.binds) values[name] = &value;

    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        std::size_t end = i;
        if (ch == '\'' || ch == '"') {
            end = QuoteEnd(text, i, ch);
        } else if (ch == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            end = text.find('\n', i);
            if (end == std::string::npos) end = text.size() - 1;
        } else if (ch == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            end = text.find("*/", i + 2);
            if (end != std::string::npos) end += 1;
        } else if (ch == ':' && i + 1 < text.size() && text[i + 1] == ':') {
            end = i + 1;  // a cast
        } else if (ch == ':' && i + 1 < text.size() && NameStart(text[i + 1])) {
            std::size_t last = i + 1;
            while (last < text.size() && NamePart(text[last])) ++last;
            const std::string name = text.substr(i + 1, last - i - 1);
            const auto value = values.find(name);
            if (value == values.end()) {
                error = "no value for :" + name;
                return false;
            }
            auto [number, added] = numbers.emplace(name, static_cast<int>(out.params.size()) + 1);
            if (added) out.params.push_back(value->second);
            out.text.append("$").append(std::to_string(number->second));
            i = last;
            continue;
        }
        if (end == std::string::npos) {
            error = "the statement ends inside a quote or comment";
            return false;
        }
        out.text.append(text, i, end - i + 1);
        i = end + 1;
    }
    for (const auto& [name, value] : values) {
        if (numbers.count(name) == 0) {
            error = "the statement has no :" + name;
            return false;
        }
    }
    return true;
}
