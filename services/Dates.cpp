// Date routines of the screens.
#include "services/Dates.h"

#include "services/Text.h"
#include "vcl/Exceptions.h"
#include "vcl/Formats.h"
#include "vcl/data/Field.h"

namespace services {

std::string DateMask() { return "!99/99/9999;1;_"; }

void DateSetText(vcl::Field& field, const std::string& text) {
    if (EmptyString(text)) {
        field.Clear();
        return;
    }
    const auto date = vcl::ParseDate(text);
    // Raised before the field is touched, so a refused text leaves the old value in place.
    if (!date) throw vcl::Exception("'" + text + "' não é uma data válida.");
    field.SetAsDateTime(*date);
}

std::string NomeSemana(vcl::TDateTime date) {
    // DayOfWeek counts from 1 (Sunday) and the array from 0, so Sunday reads DayNames[0].
    return vcl::Formats().DayNames[vcl::DayOfWeek(date) - 1];
}

}  // namespace services
