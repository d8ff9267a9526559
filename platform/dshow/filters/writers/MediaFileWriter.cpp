/*
 * Connects the two input pins to the encoders and the muxer, and decides when a file begins and
 * ends. Activation runs Start, which opens the muxer, then an encoder for each connected pin, then
 * writes the header. Samples go to the encoder of their pin, and the last end of stream or
 * deactivation runs Finish. One mutex guards the settings, the error text and the open file, and a
 * null file_ means that no file is being written. After a failure, failure_ turns later samples
 * away until the next activation.
 */
#include "platform/dshow/filters/writers/MediaFileWriter.h"

#include "platform/dshow/filters/writers/WriterPage.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/filters/picture/VideoFormat.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"

namespace vantaro {

MediaFileWriter::MediaFileWriter() : FilterBase(CLSID_WMAsfWriter) {
    auto video = std::make_unique<InputPinBase>(this, u"Video");
    auto audio = std::make_unique<InputPinBase>(this, u"Audio");
    // The raw pointers stay valid because the filter takes the pins over in AddPin; they later
    // tell the video pin from the audio pin.
    videoPin_ = video.get();
    audioPin_ = audio.get();
    AddPin(std::move(video));
    AddPin(std::move(audio));
}

void* MediaFileWriter::QueryOther(REFIID riid) {
    if (IFileSinkFilter::Implements(riid)) return static_cast<IFileSinkFilter*>(this);
    if (ISpecifyPropertyPages::Implements(riid)) return static_cast<ISpecifyPropertyPages*>(this);
    return nullptr;
}

HRESULT MediaFileWriter::GetPages(CAUUID* pPages) { return FillPages(pPages, {CLSID_WriterPropertyPage}); }

HRESULT MediaFileWriter::SetFileName(LPCWSTR pszFileName, const AM_MEDIA_TYPE*) {
    if (!pszFileName) return E_POINTER;
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    std::optional<std::string> path = Utf16ToUtf8(WideView(pszFileName));
    std::lock_guard lock(mutex_);
    if (!path || path->empty()) {
        error_ = "The file name is empty or not valid text";
        return E_INVALIDARG;
    }
    // Start dereferences ProfileForFile(path_) without a check and relies on this test. The
    // members are assigned only after it, so a refused name leaves the previous one in force.
    if (!ProfileForFile(*path)) {
        error_ = "Cannot write " + *path + ": the extension names no known file type (known: " +
                 KnownExtensions() + ")";
        return E_INVALIDARG;
    }
    fileName_ = std::u16string(WideView(pszFileName));
    path_ = *path;
    return S_OK;
}

HRESULT MediaFileWriter::GetCurFile(LPWSTR* ppszFileName, AM_MEDIA_TYPE* pmt) {
    if (!ppszFileName) return E_POINTER;
    *ppszFileName = nullptr;
    std::lock_guard lock(mutex_);
    if (fileName_.empty()) return E_FAIL;
    *ppszFileName = CoTaskMemDupString(fileName_);
    if (!*ppszFileName) return E_OUTOFMEMORY;
    // Hands back a blank type, as no media type is stored with the name.
    if (pmt) *pmt = AM_MEDIA_TYPE{};
    return S_OK;
}

HRESULT MediaFileWriter::SetSettings(const WriterSettings& settings) {
    if (State() != State_Stopped) return VFW_E_NOT_STOPPED;
    // Zero is valid for the sizes, the rate's numerator and the video bit rate: VideoEncoder::Open
    // then takes the input's size and rate and works out a bit rate. The denominator must be at
    // least 1.
    if (settings.width < 0 || settings.height < 0 || settings.width > kMaxVideoSide ||
        settings.height > kMaxVideoSide || settings.frameRateNum < 0 || settings.frameRateDen <= 0 ||
        settings.videoBitRate < 0 || settings.audioBitRate < 0)
        return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    settings_ = settings;
    return S_OK;
}

WriterSettings MediaFileWriter::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

std::string MediaFileWriter::ErrorText() const {
    std::lock_guard lock(mutex_);
    return error_;
}

HRESULT MediaFileWriter::CheckPinType(PinBase* pin, const AM_MEDIA_TYPE& mt) {
    if (pin == videoPin_) {
        std::optional<VideoFormat> format = ReadVideoFormat(mt);
        return format && IsDisplayableLayout(format->pixelFormat) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The block's presence and size are tested before the cast below reads it as WAVEFORMATEX.
    if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx ||
        !mt.pbFormat || mt.cbFormat < sizeof(WAVEFORMATEX))
        return VFW_E_TYPE_NOT_ACCEPTED;
    const auto& wave = *reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
    bool ok = wave.wFormatTag == WAVE_FORMAT_PCM && wave.wBitsPerSample == 16 && wave.nChannels >= 1 &&
              wave.nChannels <= 8 && wave.nSamplesPerSec >= 8000 && wave.nSamplesPerSec <= 384000;
    return ok ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// Forgets the previous run's failure before trying again. If Start fails halfway, dropping file_
// also removes the temporary file, through the destructors of the muxer and its PartialFile.
HRESULT MediaFileWriter::OnActive() {
    std::lock_guard lock(mutex_);
    failure_ = S_OK;
    error_.clear();
    HRESULT hr = Start();
    if (FAILED(hr)) file_.reset();
    return hr;
}

// Called with mutex_ held. The muxer opens first because the encoders ask it about global headers
// and add their streams to it; Begin comes last because the header describes the streams added so
// far.
HRESULT MediaFileWriter::Start() {
    if (path_.empty()) {
        error_ = "No file name is set";
        return E_INVALIDARG;
    }
    const bool video = videoPin_->IsConnected();
    const bool audio = audioPin_->IsConnected();
    if (!video && !audio) {
        error_ = "Nothing is connected to write into " + path_;
        return VFW_E_NOT_CONNECTED;
    }
    const ContainerProfile profile = *ProfileForFile(path_);
    file_ = std::make_unique<File>();
    if (HRESULT hr = file_->muxer.Open(path_, profile, &error_); FAILED(hr)) return hr;
    HRESULT hr = S_OK;
    if (video) {
        file_->video = std::make_unique<VideoEncoder>();
        hr = file_->video->Open(videoPin_->MediaType(), settings_, profile.videoEncoder, file_->muxer, &error_);
    }
    if (SUCCEEDED(hr) && audio) {
        file_->audio = std::make_unique<AudioEncoder>();
        hr = file_->audio->Open(audioPin_->MediaType(), settings_, profile.audioEncoder, file_->muxer, &error_);
    }
    if (FAILED(hr)) {
        // Puts the file name in front of the encoder's sentence, which does not know it.
        error_ = "Cannot write " + path_ + ": " + error_;
        return hr;
    }
    return file_->muxer.Begin(&error_);
}

void MediaFileWriter::OnInactive() {
    std::lock_guard lock(mutex_);
    // file_ is already null when the end of stream finished the file or a failure dropped it, so
    // the trailer is not written twice.
    if (file_) Finish();
}

// Needs mutex_ held and file_ set. Both encoders are drained before the trailer, as draining can
// still write packets; the first failure skips the remaining steps and discards the file.
HRESULT MediaFileWriter::Finish() {
    HRESULT hr = S_OK;
    if (file_->video) hr = file_->video->Finish(&error_);
    if (SUCCEEDED(hr) && file_->audio) hr = file_->audio->Finish(&error_);
    if (SUCCEEDED(hr)) hr = file_->muxer.Finish(&error_);
    if (FAILED(hr)) return Fail(hr);
    file_.reset();
    return S_OK;
}

HRESULT MediaFileWriter::Fail(HRESULT hr) {
    // Members are destroyed in reverse order, so the encoders go before the muxer, whose
    // destructor deletes the temporary file. error_ is kept for ErrorText.
    file_.reset();
    failure_ = hr;
    return hr;
}

HRESULT MediaFileWriter::ReceiveSample(InputPinBase* pin, const SamplePtr& sample) {
    std::lock_guard lock(mutex_);
    if (FAILED(failure_)) return S_FALSE;  // reported once, by the pin that met it
    // Reached without a recorded failure when the file is already finished or was never started.
    if (!file_) return VFW_E_WRONG_STATE;
    HRESULT hr = pin == videoPin_ ? file_->video->Encode(*sample, &error_) : file_->audio->Encode(*sample, &error_);
    return SUCCEEDED(hr) ? S_OK : Fail(hr);
}

HRESULT MediaFileWriter::ReceiveEndOfStream(InputPinBase* pin) {
    HRESULT hr = S_OK;
    {
        std::lock_guard lock(mutex_);
        if (!file_) return S_OK;  // failed (already reported) or stopped
        (pin == videoPin_ ? file_->videoEnded : file_->audioEnded) = true;
        // An input without an encoder does not hold up the end. With both connected, the end of
        // video alone returns here and the end of audio goes on to Finish.
        if ((file_->video && !file_->videoEnded) || (file_->audio && !file_->audioEnded)) return S_OK;
        hr = Finish();
    }
    // Sent after the lock is released, so that whoever handles the event can call methods such as
    // ErrorText, which take the same mutex.
    if (FAILED(hr))
        NotifyEvent(EC_ERRORABORT, hr, 0);
    else
        NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
    return S_OK;
}

}  // namespace vantaro
