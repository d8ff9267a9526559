// The framework's own classes, their published properties and the identifiers of
// their enumerations, registered on first use of the class registry.
#include "Button.h"
#include "ClassRegistration.h"
#include "Colors.h"
#include "Component.h"
#include "Cursors.h"
#include "CustomControl.h"
#include "Font.h"
#include "Form.h"
#include "ImageList.h"
#include "MainMenu.h"
#include "MenuItem.h"
#include "OpenDialog.h"
#include "Panel.h"
#include "Persistent.h"
#include "PopupMenu.h"
#include "ToolBar.h"
#include "ToolButton.h"
#include "TrackBar.h"

namespace vantaro {

namespace {

// Accepted and ignored: properties the forms store that change nothing here.
template <class T>
void Ignore(TRegisterClass<T>& r, std::initializer_list<const char*> names) {
    // The handler does nothing with the value, so its kind and its names are not checked. For
    // example, Anchors = [akLeft, akTop] is dropped although neither element is registered in this
    // file.
    for (const char* n : names) r.Custom(n, [](T&, const TStreamValue&, TReader&) {});
}

// Ties the spelling used in form text to the enumerators, one table for each enumeration type.
// Nothing links these lists to the enum declarations, so a new enumerator must be added here as
// well before a form can use it by name.
void RegisterIdentifiers() {
    // With this table the text Align = alClient, which the parser delivers as a plain identifier,
    // can become the enumerator that TControl::SetAlign takes.
    RegisterIdents<TAlign>({{"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom}, {"alLeft", alLeft},
                            {"alRight", alRight}, {"alClient", alClient}, {"alCustom", alCustom}});
    // These are used as set elements: Style = [fsBold, fsItalic] arrives as two separate names,
    // each looked up on its own.
    RegisterIdents<TFontStyle>({{"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline},
                                {"fsStrikeOut", fsStrikeOut}});
    RegisterIdents<TFormBorderStyle>({{"bsNone", bsNone}, {"bsSingle", bsSingle}, {"bsSizeable", bsSizeable},
                                      {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow},
                                      {"bsSizeToolWin", bsSizeToolWin}});
    RegisterIdents<TFormStyle>({{"fsNormal", fsNormal}, {"fsMDIChild", fsMDIChild}, {"fsMDIForm", fsMDIForm},
                                {"fsStayOnTop", fsStayOnTop}});
    RegisterIdents<TDefaultMonitor>({{"dmDesktop", dmDesktop}, {"dmPrimary", dmPrimary}, {"dmMainForm", dmMainForm},
                                     {"dmActiveForm", dmActiveForm}});
    // For TForm's Position only; the track bar publishes a property of the same name that has its
    // own setter.
    RegisterIdents<TPosition>({{"poDesigned", poDesigned}, {"poDefault", poDefault},
                               {"poDefaultPosOnly", poDefaultPosOnly}, {"poDefaultSizeOnly", poDefaultSizeOnly},
                               {"poScreenCenter", poScreenCenter}, {"poDesktopCenter", poDesktopCenter},
                               {"poMainFormCenter", poMainFormCenter}, {"poOwnerFormCenter", poOwnerFormCenter}});
    // Covers both BevelOuter and BevelInner of TPanel.
    RegisterIdents<TBevelCut>({{"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised},
                               {"bvSpace", bvSpace}});
    RegisterIdents<TTrackBarOrientation>({{"trHorizontal", trHorizontal}, {"trVertical", trVertical}});
    RegisterIdents<TTickMark>({{"tmBottomRight", tmBottomRight}, {"tmTopLeft", tmTopLeft}, {"tmBoth", tmBoth}});
    RegisterIdents<TTickStyle>({{"tsNone", tsNone}, {"tsAuto", tsAuto}, {"tsManual", tsManual}});
    RegisterIdents<TImagePreset>({{"ipNone", ipNone}, {"ipMediaControls", ipMediaControls}});
}

}  // namespace

void RegisterStandardClasses() {
    RegisterIdentifiers();

    TRegisterClass<TPersistent>("TPersistent", "");
    TRegisterClass<TComponent>("TComponent", "TPersistent").Property("Tag", &TComponent::SetTag);

    TRegisterClass<TFont>("TFont", "TPersistent")
        .Property("Name", &TFont::SetName)
        .Property("Height", &TFont::SetHeight)
        .Property("Size", &TFont::SetSize)
        .Mapped("Charset", &TFont::SetCharset, TFont::CharsetIdents())
        .Mapped("Color", &TFont::SetColor, ColorIdents())
        .Property("Style", &TFont::SetStyle);

    auto control = TRegisterClass<TControl>("TControl", "TComponent")
                       .Property("Left", &TControl::SetLeft)
                       .Property("Top", &TControl::SetTop)
                       .Property("Width", &TControl::SetWidth)
                       .Property("Height", &TControl::SetHeight)
                       .Property("ClientWidth", &TControl::SetClientWidth)
                       .Property("ClientHeight", &TControl::SetClientHeight)
                       .Property("Visible", &TControl::SetVisible)
                       .Property("Enabled", &TControl::SetEnabled)
                       .Property("Align", &TControl::SetAlign)
                       .Mapped("Color", &TControl::SetColor, ColorIdents())
                       .Mapped("Cursor", &TControl::SetCursor, CursorIdents())
                       .Property("Caption", &TControl::SetCaption)
                       .Property("Hint", &TControl::SetHint)
                       .Property("ShowHint", &TControl::SetShowHint)
                       .Property("PopupMenu", &TControl::SetPopupMenu)
                       .SubObject("Font", &TControl::Font)
                       .Property("OnClick", &TControl::SetOnClick)
                       .Property("OnDblClick", &TControl::SetOnDblClick)
                       .Property("OnResize", &TControl::SetOnResize)
                       .Property("OnMouseDown", &TControl::SetOnMouseDown)
                       .Property("OnMouseMove", &TControl::SetOnMouseMove)
                       .Property("OnMouseUp", &TControl::SetOnMouseUp)
                       .Property("OnKeyDown", &TControl::SetOnKeyDown)
                       .Property("OnKeyUp", &TControl::SetOnKeyUp);
    Ignore(control, {"Anchors", "Constraints", "ParentFont", "ParentColor", "ParentShowHint", "DragMode",
                     "DragCursor", "AutoSize"});

    TRegisterClass<TWinControl>("TWinControl", "TControl")
        .Property("TabOrder", &TWinControl::SetTabOrder)
        .Property("TabStop", &TWinControl::SetTabStop);
    TRegisterClass<TCustomControl>("TCustomControl", "TWinControl");

    auto form = TRegisterClass<TForm>("TForm", "TWinControl")
                    .Property("BorderStyle", &TForm::SetBorderStyle)
                    .Property("FormStyle", &TForm::SetFormStyle)
                    .Property("DefaultMonitor", &TForm::SetDefaultMonitor)
                    .Property("Position", &TForm::SetPosition)
                    .Property("Menu", &TForm::SetMenu)
                    .Property("PixelsPerInch", &TForm::SetPixelsPerInch)
                    .Property("TextHeight", &TForm::SetTextHeight)
                    .Property("OldCreateOrder", &TForm::SetOldCreateOrder)
                    .Property("OnClose", &TForm::SetOnClose)
                    .Property("OnCloseQuery", &TForm::SetOnCloseQuery)
                    .Property("OnShow", &TForm::SetOnShow)
                    .Property("OnHide", &TForm::SetOnHide);
    Ignore(form, {"BorderIcons", "WindowState", "Scaled", "KeyPreview", "Icon"});

    TRegisterClass<TPanel>("TPanel", "TCustomControl")
        .Property("BevelOuter", &TPanel::SetBevelOuter)
        .Property("BevelInner", &TPanel::SetBevelInner)
        .Property("BevelWidth", &TPanel::SetBevelWidth);
    TRegisterClass<TButton>("TButton", "TWinControl");

    TRegisterClass<TImageList>("TImageList", "TComponent")
        .Property("Width", &TImageList::SetWidth)
        .Property("Height", &TImageList::SetHeight)
        .Property("Preset", &TImageList::SetPreset);
    auto toolBar = TRegisterClass<TToolBar>("TToolBar", "TCustomControl")
                       .Property("ButtonHeight", &TToolBar::SetButtonHeight)
                       .Property("ButtonWidth", &TToolBar::SetButtonWidth)
                       .Property("Images", &TToolBar::SetImages)
                       .Property("Flat", &TToolBar::SetFlat)
                       .Property("ShowCaptions", &TToolBar::SetShowCaptions);
    Ignore(toolBar, {"EdgeBorders", "Wrapable", "List", "Transparent", "Indent"});
    TRegisterClass<TToolButton>("TToolButton", "TWinControl").Property("ImageIndex", &TToolButton::SetImageIndex);

    TRegisterClass<TTrackBar>("TTrackBar", "TWinControl")
        .Property("Min", &TTrackBar::SetMin)
        .Property("Max", &TTrackBar::SetMax)
        .Property("Position", &TTrackBar::SetPosition)
        .Property("Frequency", &TTrackBar::SetFrequency)
        .Property("PageSize", &TTrackBar::SetPageSize)
        .Property("LineSize", &TTrackBar::SetLineSize)
        .Property("TickMarks", &TTrackBar::SetTickMarks)
        .Property("TickStyle", &TTrackBar::SetTickStyle)
        .Property("Orientation", &TTrackBar::SetOrientation)
        .Property("SelStart", &TTrackBar::SetSelStart)
        .Property("SelEnd", &TTrackBar::SetSelEnd)
        .Property("OnChange", &TTrackBar::SetOnChange);

    TRegisterClass<TMenuItem>("TMenuItem", "TComponent")
        .Property("Caption", &TMenuItem::SetCaption)
        .Property("Enabled", &TMenuItem::SetEnabled)
        .Property("Visible", &TMenuItem::SetVisible)
        .Property("Checked", &TMenuItem::SetChecked)
        .Property("OnClick", &TMenuItem::SetOnClick);
    TRegisterClass<TMenu>("TMenu", "TComponent");
    TRegisterClass<TMainMenu>("TMainMenu", "TMenu");
    TRegisterClass<TPopupMenu>("TPopupMenu", "TMenu")
        .Property("AutoPopup", &TPopupMenu::SetAutoPopup)
        .Property("OnPopup", &TPopupMenu::SetOnPopup);

    TRegisterClass<TOpenDialog>("TOpenDialog", "TComponent")
        .Property("FileName", &TOpenDialog::SetFileName)
        .Property("Filter", &TOpenDialog::SetFilter)
        .Property("InitialDir", &TOpenDialog::SetInitialDir)
        .Property("Title", &TOpenDialog::SetTitle);
}

}  // namespace vantaro
