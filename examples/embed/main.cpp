// vantaro-embed: plays the file named on the command line in a window of its own and
// moves the picture to a second window, and back, each time space is pressed.
// It ends when the file has played to its end or the main window is closed.
#include "media/Vantaro.h"
#include "platform/com/Utf16.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"

#include "VantaroVersion.h"

#include <cstdio>
#include <optional>
#include <string>

using namespace vantaro;

namespace {

constexpr unsigned short kSpace = 0x20;

class EmbedForm : public TForm {
public:
    explicit EmbedForm(TComponent* Owner) : TForm(Owner) {
        SetCaption("Vantaro embedding example");
        SetBounds(40, 40, 480, 300);

        Other = new TForm(this);
        Other->SetCaption("Vantaro embedding example: second window");
        Other->SetBounds(560, 40, 320, 240);

        Graph = new TFilterGraph(this);
        Video = new TDSVideoWindowEx2(this);
        Video->SetParent(this);
        Video->SetAlign(alClient);
        Video->SetFilterGraph(Graph);  // the video window brings its renderer into the graph

        Graph->SetOnGraphComplete([](TObject*, HRESULT, IBaseFilter*) {
            std::puts("played to the end");
            Application->Terminate();
        });
        // Space moves the picture whichever of the windows has the keyboard.
        auto onKey = [this](TObject*, unsigned short& Key, TShiftState) {
            if (Key == kSpace) MovePicture();
        };
        SetOnKeyDown(onKey);
        Other->SetOnKeyDown(onKey);
        Video->SetOnKeyDown(onKey);
    }

    // Renders and plays the file once the window shows; a file that cannot be
    // played raises, and the application shows why.
    void PlayOnShow(const std::string& FileName) {
        SetOnShow([this, FileName](TObject*) {
            if (Started) return;
            Started = true;
            std::optional<std::u16string> name = Utf8ToUtf16(FileName);
            if (!name) throw Exception("The file name is not valid UTF-8.");
            Graph->SetActive(true);
            Graph->RenderFile(*name);
            Graph->Play();
            std::puts("playing");
            std::fflush(stdout);
        });
    }

private:
    // The picture changes host while the file plays; only its parent and bounds change.
    void MovePicture() {
        TWinControl* host = Video->Parent() == this ? static_cast<TWinControl*>(Other) : this;
        if (host == Other) Other->Show();
        Video->SetParent(host);
        Video->SetAlign(alClient);
        Video->RefreshVideoWindow();
        std::puts(host == Other ? "picture in the second window" : "picture in the main window");
        std::fflush(stdout);
    }

    bool Started = false;
    TForm* Other = nullptr;
    TFilterGraph* Graph = nullptr;
    TDSVideoWindowEx2* Video = nullptr;
};

EmbedForm* MainWindow = nullptr;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantaro-embed FILE\n");
        return 2;
    }
    std::printf("Vantaro %s (library %s)\n", VANTARO_VERSION, LibraryVersion());
    try {
        Application->Initialize();
        RegisterMediaComponents();
        Application->CreateForm(MainWindow);
        MainWindow->PlayOnShow(argv[1]);
        Application->Run();
    } catch (const Exception& e) {
        std::fprintf(stderr, "vantaro-embed: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
