#pragma once

#include <string_view>

// The product's public addresses, used by the message texts that end with them.
namespace clarivo::product {

inline constexpr std::string_view name = "Clarivo";
inline constexpr std::string_view webAddress = "https://clarivo.app";
inline constexpr std::string_view privacyAddress = "https://clarivo.app/privacy";
// The name of the desktop entry and of the icon in the icon theme.
inline constexpr std::string_view applicationID = "app.clarivo.Clarivo";

} // namespace clarivo::product
