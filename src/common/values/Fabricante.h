#pragma once

// The maker's addresses, in one place.
namespace keva::fabricante {

inline constexpr char Nome[] = "KEVA Sistemas";
inline constexpr char Site[] = "https://www.chequeskeva.com.br";
inline constexpr char SiteCurto[] = "www.chequeskeva.com.br"; // as printed on reports
inline constexpr char EmailSuporte[] = "suporte@chequeskeva.com.br";
inline constexpr char Ajuda[] = "https://www.chequeskeva.com.br/ajuda/ChequesKEVA.pdf";
inline constexpr char Download[] = "https://www.chequeskeva.com.br/download/";

} // namespace keva::fabricante
