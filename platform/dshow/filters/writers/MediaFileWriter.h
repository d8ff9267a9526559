// The file writer: a sink with a video and an audio input that encodes what
// arrives and writes one media file, its container and encoders chosen by the
// file name's extension (WriterProfile.h), its size, frame rate and bit rates
// by WriterSettings. Either input may stay unconnected; the file then has the
// other stream alone. It stands for the platform's encoding writer, class
// CLSID_WMAsfWriter, and takes the file name through IFileSinkFilter.
//
// Life of a file:
//  - stopped -> paused opens the encoders and starts the file, written beside its
//    final name (PartialFile.h). What cannot be done then fails the Pause (and so
//    Run): E_INVALIDARG without a usable name, E_ACCESSDENIED for a folder that
//    takes no new file, STG_E_PATHNOTFOUND for a missing one,
//    VFW_E_TYPE_NOT_ACCEPTED when an encoder is missing or refuses the size or
//    format, VFW_E_NOT_CONNECTED with no input.
//  - samples are written as they come, paused or running, never waiting for a
//    clock: a graph without a clock converts a file as fast as it can be read.
//  - the end of stream on every connected input, or a stop before that, writes
//    the trailer (index, duration) and puts the file in place; the end of stream
//    then reports EC_COMPLETE (param2 this filter).
//  - a failure while writing (STG_E_MEDIUMFULL for a full disk or a file size
//    limit, STG_E_WRITEFAULT otherwise) drops the temporary file. The sample that
//    met it gets the code (the upstream pin reports EC_ERRORABORT with it), every
//    later one S_FALSE (no more, and no second report); a failure while finishing
//    at the end of stream is reported as EC_ERRORABORT by the writer itself.
// ErrorText says in a sentence what the last failure was, naming the file.
#pragma once

#include "platform/dshow/base/FilterBase.h"
#include "platform/dshow/filters/writers/AudioEncoder.h"
#include "platform/dshow/filters/writers/FileMuxer.h"
#include "platform/dshow/filters/writers/VideoEncoder.h"
#include "platform/dshow/filters/writers/WriterProfile.h"
#include "platform/dshow/interfaces/FileSinkFilter.h"
#include "platform/com/PropertyPages.h"

#include <memory>
#include <mutex>
#include <string>

namespace vantaro {

class MediaFileWriter : public FilterBase, public IFileSinkFilter, public ISpecifyPropertyPages {
public:
    MediaFileWriter();

    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }

    // IFileSinkFilter: while stopped; E_INVALIDARG for a name without a known
    // extension. pmt is not used: the extension says what to write.
    HRESULT SetFileName(LPCWSTR pszFileName, const AM_MEDIA_TYPE* pmt) override;
    HRESULT GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) override;
    // ISpecifyPropertyPages: the writer page (WriterPage.h).
    HRESULT GetPages(CAUUID* pPages) override;

    // While stopped (VFW_E_NOT_STOPPED otherwise); used from the next run on.
    HRESULT SetSettings(const WriterSettings& settings);
    WriterSettings Settings() const;
    std::string ErrorText() const;

    HRESULT CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) override;
    HRESULT ReceiveSample(InputPinBase* pin, const SamplePtr& sample) override;
    HRESULT ReceiveEndOfStream(InputPinBase* pin) override;
    HRESULT ReceiveBeginFlush(InputPinBase*) override { return S_OK; }
    HRESULT ReceiveEndFlush(InputPinBase*) override { return S_OK; }

protected:
    void* QueryOther(REFIID riid) override;
    HRESULT OnActive() override;
    void OnInactive() override;

private:
    struct File {
        FileMuxer muxer;
        std::unique_ptr<VideoEncoder> video;
        std::unique_ptr<AudioEncoder> audio;
        bool videoEnded = false;
        bool audioEnded = false;
    };

    HRESULT Start();
    // Drains the encoders, writes the trailer and puts the file in place.
    HRESULT Finish();
    // Drops the file after a failure and remembers it until the next run.
    HRESULT Fail(HRESULT hr);

    InputPinBase* videoPin_ = nullptr;
    InputPinBase* audioPin_ = nullptr;

    mutable std::mutex mutex_;  // everything below; held while encoding and writing
    std::u16string fileName_;
    std::string path_;
    WriterSettings settings_;
    std::unique_ptr<File> file_;
    HRESULT failure_ = S_OK;
    std::string error_;
};

}  // namespace vantaro
