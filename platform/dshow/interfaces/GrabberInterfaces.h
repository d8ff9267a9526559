// Taking samples out of a stream as they pass: the sample grabber filter
// (CLSID_SampleGrabber) answers ISampleGrabber and calls an ISampleGrabberCB.
//
// Samples in this graph are MediaSample objects shared by reference (SamplePtr),
// not COM objects; the calls that hand out a sample hand out such a reference.
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <memory>

namespace vantaro {

class MediaSample;

// Called on the streaming thread for every sample the grabber passes on, before it
// goes downstream; it holds the stream while it runs, so it should be quick.
// SampleTime is the sample's position in the media, in seconds.
struct ISampleGrabberCB : IUnknown {
    VANTARO_INTERFACE("{0579154A-2B53-4994-B0D0-E773148EFF85}", IUnknown)
    // The sample itself (SetCallback with 0); valid during the call only.
    virtual HRESULT SampleCB(double SampleTime, MediaSample* pSample) = 0;
    // The sample's bytes (SetCallback with 1); valid during the call only.
    virtual HRESULT BufferCB(double SampleTime, BYTE* pBuffer, LONG BufferLen) = 0;
};

struct ISampleGrabber : IUnknown {
    VANTARO_INTERFACE("{6B652FFF-11FE-4FCE-92AD-0266B5D7C78F}", IUnknown)
    // One-shot: after the first sample the grabber passes on, it ends the stream
    // (end of stream downstream, S_FALSE upstream) until the next run or flush.
    virtual HRESULT SetOneShot(BOOL OneShot) = 0;
    // The type the input takes, GUID_NULL members matching anything; null takes any.
    // Asked for RGB32 or I420 video, the input also takes raw pictures of another
    // layout, and the grabber converts each one to the asked layout at its size.
    // Only while the input is unconnected (VFW_E_ALREADY_CONNECTED otherwise).
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* pType) = 0;
    // The type the grabber passes on (a copy to free with FreeMediaType);
    // VFW_E_NOT_CONNECTED before the input is connected.
    virtual HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* pType) = 0;
    // Whether the last sample is kept for GetCurrentBuffer / GetCurrentSample.
    virtual HRESULT SetBufferSamples(BOOL BufferThem) = 0;
    // With pBuffer null, *pBufferSize receives the size of the kept sample; else
    // that many bytes are copied to pBuffer (E_OUTOFMEMORY when *pBufferSize is
    // smaller). VFW_E_WRONG_STATE when not buffering or nothing is kept yet.
    virtual HRESULT GetCurrentBuffer(LONG* pBufferSize, LONG* pBuffer) = 0;
    // The kept sample, shared; VFW_E_WRONG_STATE when nothing is kept.
    virtual HRESULT GetCurrentSample(std::shared_ptr<MediaSample>* ppSample) = 0;
    // The callback (counted; null removes it) and which of its methods to call:
    // 0 SampleCB, 1 BufferCB. E_INVALIDARG for another method.
    virtual HRESULT SetCallback(ISampleGrabberCB* pCallback, LONG WhichMethodToCallback) = 0;
};

}  // namespace vantaro
