// A screen module whose entry fails as a broken screen would, for the host's error handling.
#include "vcl/Exceptions.h"

extern "C" void IniProc() { throw vcl::Exception("Falha simulada ao abrir a tela."); }
