// The file-open dialog. Execute shows it modally and tells whether a file was chosen
// (FileName). Tests set Answerer to answer in place of a person.
#pragma once

#include "Component.h"

#include <functional>
#include <optional>
#include <string>

namespace vantaro {

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);

    bool Execute();

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    // "Description|*.ext;*.ext2|Other|*.*"
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& Value) { FFilter = Value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }

    // Test hook: when set, Execute asks it instead of showing the dialog; a value is
    // the chosen file, nullopt a cancel.
    static std::function<std::optional<std::string>(TOpenDialog& Dialog)> Answerer;

private:
    std::string FFileName, FFilter, FInitialDir, FTitle;
};

}  // namespace vantaro
