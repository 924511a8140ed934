// dlopen and dlsym for the suite's screen modules.
#include "host/Module.h"

#include <QCoreApplication>
#include <QDir>
#include <dlfcn.h>
#include <map>

#include "vcl/Exceptions.h"

namespace host {

namespace {

// Modules stay loaded: their screens and published variables outlive the call that opened them.
std::map<std::string, void*>& Loaded() {
    static std::map<std::string, void*> loaded;
    return loaded;
}

}  // namespace

std::string DefaultModuleFolder() {
    return QDir(QCoreApplication::applicationDirPath() + "/../lib").absolutePath().toStdString();
}

ModuleLoader::ModuleLoader(std::string folder) : folder_(std::move(folder)) {}

void ModuleLoader::Call(const std::string& file, const std::string& entry) {
    const std::string path = folder_ + "/" + file;
    void*& handle = Loaded()[path];
    if (!handle) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            throw vcl::Exception("Não foi possível carregar o módulo " + file + ": " + (why ? why : "erro desconhecido"));
        }
    }
    dlerror();
    void* symbol = dlsym(handle, entry.c_str());
    if (!symbol) throw vcl::Exception("O módulo " + file + " não tem o ponto de entrada " + entry + ".");
    reinterpret_cast<void (*)()>(symbol)();
}

}  // namespace host
