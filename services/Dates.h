// Date routines of the screens: the edit mask of typed dates, typed text into a date field, and
// the week-day name of a date.
#pragma once
#include <string>

#include "vcl/DateTime.h"

namespace vcl { class Field; }

namespace services {

// The edit mask of a typed date: dd/mm/yyyy with its literals kept in the text.
std::string DateMask();

// Stores a typed date into `field`: a blank or unfilled text clears it, a valid dd/mm/yyyy
// stores that day at midnight, anything else raises vcl::Exception naming the text
// ("'31/02/2026' não é uma data válida.").
void DateSetText(vcl::Field& field, const std::string& text);

// "Domingo" to "Sábado", as the workstation names the days.
std::string NomeSemana(vcl::TDateTime date);

}  // namespace services
