// The images of the suite's command buttons and search buttons, drawn rather than shipped.
#pragma once
#include <QIcon>

namespace vcl {
class Control;
}

namespace host {

// The glyph of a button by its name (sbtIncluir, sbtConfirmar, btpEmpresa, ...); an empty icon
// for other controls.
QIcon SuiteGlyph(const vcl::Control& control);

}  // namespace host
