#pragma once
// Raised when authored content breaks a rule the game relies on; the message names the file and
// the entry, e.g. `content/characters.json: characters[3] "itemId": duplicate item id "x"`.
#include <stdexcept>
#include <string>

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};
