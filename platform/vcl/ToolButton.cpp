#include "ToolButton.h"

#include "ImageList.h"
#include "ToolBar.h"

#include "platform/win/windows/WindowWidgets.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

namespace vantaro {

TToolButton::TToolButton(TComponent* AOwner) : TWinControl(AOwner) {
    // Qt's clicked signal raises Click, so HandleMouse must not raise it again for the same press.
    SetControlStyle(ControlStyle() - TControlStyle{csClickEvents, csSetCaption});
    SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetImageIndex(int Value) {
    FImageIndex = Value;
    UpdateLook();
}

void TToolButton::ParentChanged(TWinControl* /*OldParent*/) { ToolBarChanged(); }

void TToolButton::ToolBarChanged() {
    if (TToolBar* bar = ToolBar()) SetBounds(Left(), Top(), bar->ButtonWidth(), bar->ButtonHeight());
    UpdateLook();
}

HWND TToolButton::CreateWindowHandle(HWND ParentHandle) {
    auto* button = new QToolButton();
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, [this] { GuardedCall(this, [this] { Click(); }); });
    HWND h = AdoptWidget(button, ParentHandle);
    // UpdateLook finds the widget through FHandle, which Handle would otherwise set only after
    // this method returns.
    FHandle = h;
    UpdateLook();
    return h;
}

void TToolButton::UpdateLook() {
    auto* button = qobject_cast<QToolButton*>(WidgetFromHandle(FHandle));
    if (!button) return;
    TToolBar* bar = ToolBar();
    TImageList* images = bar ? bar->Images() : nullptr;
    const auto& pixels = images ? images->Pixels(FImageIndex) : std::vector<std::uint32_t>{};
    if (!pixels.empty()) {
        QImage image(images->Width(), images->Height(), QImage::Format_ARGB32);
        for (int y = 0; y < images->Height(); ++y)
            for (int x = 0; x < images->Width(); ++x)
                image.setPixel(x, y, pixels[static_cast<size_t>(y * images->Width() + x)]);
        button->setIcon(QIcon(QPixmap::fromImage(image)));
        button->setIconSize(QSize(images->Width(), images->Height()));
    } else {
        button->setIcon(QIcon());
    }
    bool captions = bar && bar->ShowCaptions();
    // Without an image the caption is shown even when the bar hides captions.
    button->setText(captions || pixels.empty() ? QString::fromStdString(Caption()) : QString());
    button->setToolButtonStyle(captions && !pixels.empty() ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    if (pixels.empty()) button->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

}  // namespace vantaro
