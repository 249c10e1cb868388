#pragma once

#include <optional>
#include <string>

// A window size in twips as the text the settings store keeps, with the user's decimal
// separator and no group separators.
std::string SizeToText(float twips);
// The size a stored text holds; nothing when it is not a number.
std::optional<float> TextToSize(const std::string& text);
