/*
 * Edits COM property pages through Qt controls in one modal dialog. The pages are made and given
 * their objects first and become tabs only when all of them succeeded. An edit goes straight into
 * its page, and a page's status report reaches the shared site, which works out again whether
 * Apply is enabled. Apply and OK write the dirty pages to the objects; before the frame returns,
 * the pages are told to drop both objects and site.
 */
#include "PropertyFrame.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/ComObject.h"
#include "platform/com/PropertyPages.h"
#include "platform/com/Utf16.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/windows/WindowWidgets.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace vantaro {

namespace {

QString FromUtf16(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Tells the frame when a page's values change or are written.
class PageSite : public ComObject<IPropertyPageSite> {
public:
    explicit PageSite(std::function<void()> changed) : changed_(std::move(changed)) {}
    // The flags are ignored: the callback asks every page for its dirty state instead.
    HRESULT OnStatusChange(DWORD) override {
        changed_();
        return S_OK;
    }

private:
    std::function<void()> changed_;
};

struct Page {
    ComPtr<IPropertyPage> page;
    ComPtr<IPropertyPageFields> fields;
    QString title;
};

// Makes the control for one field, filled with the page's current value. The change handlers
// capture a plain interface pointer, so the Page that holds the reference must outlive the running
// dialog.
QWidget* ControlFor(IPropertyPageFields* fields, ULONG index, const PropertyField& field, QWidget* parent) {
    PropertyValue value;
    fields->GetValue(index, &value);
    QWidget* control = nullptr;
    if (field.readOnly) {
        auto* label = new QLabel(QString::fromStdString(field.kind == PropertyField::Kind::Number
                                                            ? std::to_string(value.number)
                                                            : value.text),
                                 parent);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setWordWrap(true);
        control = label;
    } else if (field.kind == PropertyField::Kind::Number) {
        auto* spin = new QSpinBox(parent);
        // The range has to come before the value: a new spin box accepts 0 to 99, so a value of
        // 500 set first would be cut to 99.
        spin->setRange(field.low, field.high);
        spin->setValue(value.number);
        // Connected after the initial value is set, so that filling the box does not count as a
        // change to the page.
        QObject::connect(spin, &QSpinBox::valueChanged, spin,
                         [fields, index](int number) { fields->SetValue(index, PropertyValue{number, {}}); });
        control = spin;
    } else {
        auto* edit = new QLineEdit(QString::fromStdString(value.text), parent);
        // textEdited fires for the user's typing only, not for text set by code.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [fields, index](const QString& text) {
            fields->SetValue(index, PropertyValue{0, text.toStdString()});
        });
        control = edit;
    }
    control->setObjectName(QString::fromStdString(field.label));
    return control;
}

QWidget* TabFor(const Page& page, QWidget* parent) {
    auto* tab = new QWidget(parent);
    tab->setObjectName(page.title);
    auto* form = new QFormLayout(tab);
    for (ULONG i = 0; i < page.fields->FieldCount(); ++i) {
        PropertyField field;
        // A field that cannot be described gets no row; the others keep their own index i, which
        // their handlers use for writing.
        if (FAILED(page.fields->GetField(i, &field))) continue;
        form->addRow(QString::fromStdString(field.label), ControlFor(page.fields.Get(), i, field, tab));
    }
    return tab;
}

// Leaves a partly filled Page in out when a later step fails, so the caller still has to release
// it. A page must offer IPropertyPageFields as well, or it is refused here.
HRESULT MakePage(const CLSID& clsid, ULONG cObjects, IUnknown** ppUnk, IPropertyPageSite* site, Page* out) {
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IPropertyPage::iid, out->page.PutVoid());
    if (FAILED(hr)) return hr;
    if (FAILED(hr = QueryInterfaceAs(out->page.Get(), out->fields.Put()))) return hr;
    PROPPAGEINFO info;
    if (FAILED(hr = out->page->GetPageInfo(&info))) return hr;
    out->title = FromUtf16(WideView(info.pszTitle));
    // The title string belongs to the caller and is freed once it has been copied.
    CoTaskMemFree(info.pszTitle);
    // The site goes in before the objects, so a change reported while the page takes them already
    // has a receiver.
    if (FAILED(hr = out->page->SetPageSite(site))) return hr;
    return out->page->SetObjects(cObjects, ppUnk);
}

// Writes every changed page; the text of the failures, empty when all went.
QString ApplyAll(const std::vector<Page>& pages) {
    QString failures;
    for (const Page& page : pages) {
        // Clean pages are skipped, and a failure does not stop the loop, so later pages are still
        // written.
        if (page.page->IsPageDirty() != S_OK) continue;
        // The cast makes the negative HRESULT print as eight hex digits, for example 0x80004005
        // for E_FAIL.
        if (HRESULT hr = page.page->Apply(); FAILED(hr))
            failures += QStringLiteral("The settings of \"%1\" could not be applied (error 0x%2).\n")
                            .arg(page.title)
                            .arg(static_cast<quint32>(hr), 8, 16, QLatin1Char('0'));
    }
    return failures.trimmed();
}

}  // namespace

HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCWSTR lpszCaption, ULONG cObjects, IUnknown** ppUnk,
                               ULONG cPages, const CLSID* pPageClsID, DWORD, DWORD, void*) {
    // A null array is accepted only together with a count of zero.
    if ((cObjects > 0 && !ppUnk) || (cPages > 0 && !pPageClsID)) return E_POINTER;
    EnsureGui();
    QWidget* owner = hwndOwner ? WidgetFromHandle(hwndOwner) : nullptr;
    QDialog dialog(owner ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("PropertyFrame"));
    dialog.setWindowTitle(lpszCaption ? FromUtf16(WideView(lpszCaption)) : QString());

    // Sized once and never resized, as the lambdas below and MakePage refer to its elements in
    // place.
    std::vector<Page> pages(cPages);
    QPushButton* apply = nullptr;
    // May be called before the pages and the button exist, hence both null checks: a page can
    // report a change while others are still being made.
    auto updateApply = [&pages, &apply] {
        bool dirty = false;
        for (const Page& page : pages) dirty = dirty || (page.page && page.page->IsPageDirty() == S_OK);
        if (apply) apply->setEnabled(dirty);
    };
    ComPtr<PageSite> site = MakeCom<PageSite>(updateApply);
    // The site's callback refers to local variables of this function, so each page must let go of
    // the site before the function returns. Entries whose page was never created are skipped.
    auto release = [&pages] {
        for (Page& page : pages) {
            if (!page.page) continue;
            page.page->SetObjects(0, nullptr);
            page.page->SetPageSite(nullptr);
        }
    };
    for (ULONG i = 0; i < cPages; ++i) {
        if (HRESULT hr = MakePage(pPageClsID[i], cObjects, ppUnk, site.Get(), &pages[i]); FAILED(hr)) {
            release();
            return hr;
        }
    }

    auto* tabs = new QTabWidget(&dialog);
    // Reads the field values, which is why it follows SetObjects in MakePage.
    for (const Page& page : pages) tabs->addTab(TabFor(page, tabs), page.title);
    auto* error = new QLabel(&dialog);
    error->setObjectName(QStringLiteral("error"));
    error->setWordWrap(true);
    error->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                         &dialog);
    apply = buttons->button(QDialogButtonBox::Apply);
    apply->setEnabled(false);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tabs);
    layout->addWidget(error);
    layout->addWidget(buttons);

    // Returns true when nothing failed. The Apply button is worked out again from the pages, so it
    // stays enabled if one is still dirty.
    auto applyAll = [&pages, error, &updateApply] {
        QString failures = ApplyAll(pages);
        error->setText(failures);
        error->setVisible(!failures.isEmpty());
        updateApply();
        return failures.isEmpty();
    };
    QObject::connect(apply, &QPushButton::clicked, &dialog, [&applyAll] { applyAll(); });
    // OK closes the dialog only after a full success; otherwise it stays open with the error text
    // showing.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, &applyAll] {
        if (applyAll()) dialog.accept();
    });
    // Cancel writes nothing, but values already written by an earlier Apply remain.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    for (const Page& page : pages) page.page->Activate(hwndOwner, nullptr, TRUE);
    // The casts bring back negative offsets passed as unsigned: 4294967286 becomes -10.
    if (owner) dialog.move(owner->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y))));
    dialog.exec();
    for (const Page& page : pages) page.page->Deactivate();
    // From here on, a change reported during the release leaves the button alone.
    apply = nullptr;
    release();
    return S_OK;
}

HRESULT ShowPropertyPages(HWND hwndOwner, IUnknown* object, std::u16string_view caption) {
    ComPtr<ISpecifyPropertyPages> specify;
    if (HRESULT hr = QueryInterfaceAs(object, specify.Put()); FAILED(hr)) return hr;
    CAUUID pages;
    if (HRESULT hr = specify->GetPages(&pages); FAILED(hr)) return hr;
    HRESULT hr = S_FALSE;
    if (pages.cElems > 0) {
        // The view need not end in a null character, which the caption argument requires, so it is
        // copied into a string.
        std::u16string title(caption);
        IUnknown* objects[] = {object};
        hr = OleCreatePropertyFrame(hwndOwner, 0, 0, title.c_str(), 1, objects,
                                    pages.cElems, pages.pElems, 0, 0, nullptr);
    }
    // The page list was allocated by GetPages for the caller and is freed whether or not the frame
    // succeeded.
    CoTaskMemFree(pages.pElems);
    return hr;
}

}  // namespace vantaro
