/*
 * Keeps resource texts by class name and fills a component from one. The text is parsed into a
 * tree, which a reader then applies to the root with the class information registered under the
 * same name.
 */
#include "FormResources.h"

#include "ClassRegistry.h"
#include "Component.h"
#include "Exception.h"
#include "Reader.h"
#include "ResourceParser.h"

#include <map>

namespace vantaro {

namespace {
std::map<std::string, std::string_view, TextLess>& Resources() {
    // Built on first use, so a registration made during another file's static initialization finds
    // the map ready.
    static std::map<std::string, std::string_view, TextLess> resources;
    return resources;
}
}  // namespace

// Names differing only in case share one entry, and a later registration replaces the earlier
// text.
void RegisterFormResource(const std::string& className, std::string_view text) { Resources()[className] = text; }

std::optional<std::string_view> FindFormResource(std::string_view className) {
    auto it = Resources().find(className);
    if (it == Resources().end()) return std::nullopt;
    return it->second;
}

void ReadComponentResource(TComponent& Root, const std::string& className) {
    auto text = FindFormResource(className);
    if (!text) throw Exception("Resource " + className + " not found");
    ReadComponentResourceText(Root, className, *text, className + " resource");
}

void ReadComponentResourceText(TComponent& Root, const std::string& className, std::string_view text,
                               const std::string& source) {
    const TClassInfo* info = TClassRegistry::Instance().Find(className);
    if (!info) throw Exception("Class " + className + " not found");
    TResourceObject tree = TResourceParser::Parse(text, source);
    TReader reader(Root, *info, source);
    reader.ReadRoot(tree);
}

}  // namespace vantaro
