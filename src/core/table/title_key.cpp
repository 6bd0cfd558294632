#include "core/table/title_key.h"

#include <cctype>

namespace veltrane {

std::string titleKey(const std::string& title) {
    std::string out;
    int depth = 0;
    bool blank = false;
    for (char c : title) {
        if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (depth == 0) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                blank = !out.empty();
            } else {
                if (blank)
                    out += ' ';
                blank = false;
                out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
    }
    return out;
}

}  // namespace veltrane
