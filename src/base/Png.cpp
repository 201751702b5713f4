#include "base/Png.h"

#include "base/Error.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <limits>
#include <vector>

namespace base {

namespace {

// COM for the encoder on this thread, as long as one lives. A thread that
// already has COM in the other model (a window program's thread may) uses it
// as it is: the imaging factory works in either.
class ComForThisThread {
public:
    ComForThisThread()
    {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (SUCCEEDED(result))
            initialized_ = true;
        else if (result != RPC_E_CHANGED_MODE)
            throw Error("CoInitializeEx", static_cast<DWORD>(result));
    }
    ComForThisThread(const ComForThisThread&) = delete;
    ComForThisThread& operator=(const ComForThisThread&) = delete;
    ~ComForThisThread()
    {
        if (initialized_)
            CoUninitialize();
    }

private:
    bool initialized_ = false;
};

// Owns one reference to a COM object.
template <class T>
class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (object_)
            object_->Release();
    }
    T* operator->() const noexcept { return object_; }
    T* Get() const noexcept { return object_; }
    T** Out() noexcept { return &object_; }

private:
    T* object_ = nullptr;
};

void Check(HRESULT result, const char* operation)
{
    if (FAILED(result))
        throw Error(operation, static_cast<DWORD>(result));
}

} // namespace

std::string EncodePng(const Pixels& pixels)
{
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.bgra.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height))
        throw Error("EncodePng", ERROR_INVALID_PARAMETER);
    // Rows of 3 bytes a pixel, each padded to 4 bytes, as the encoder takes them.
    const size_t stride = (static_cast<size_t>(pixels.width) * 3 + 3) & ~size_t{3};
    if (stride * static_cast<size_t>(pixels.height) > std::numeric_limits<UINT>::max())
        throw Error("EncodePng", ERROR_NOT_ENOUGH_MEMORY);
    std::vector<BYTE> rows(stride * static_cast<size_t>(pixels.height));
    for (int y = 0; y < pixels.height; ++y) {
        BYTE* to = rows.data() + stride * static_cast<size_t>(y);
        const std::uint32_t* from = pixels.bgra.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.width);
        for (int x = 0; x < pixels.width; ++x, to += 3) {
            to[0] = static_cast<BYTE>(from[x]);
            to[1] = static_cast<BYTE>(from[x] >> 8);
            to[2] = static_cast<BYTE>(from[x] >> 16);
        }
    }

    ComForThisThread com;
    Held<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Out())),
          "CoCreateInstance(WICImagingFactory)");
    Held<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), "CreateStreamOnHGlobal");
    Held<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()), "CreateEncoder");
    Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "IWICBitmapEncoder::Initialize");
    Held<IWICBitmapFrameEncode> frame;
    Check(encoder->CreateNewFrame(frame.Out(), nullptr), "CreateNewFrame");
    Check(frame->Initialize(nullptr), "IWICBitmapFrameEncode::Initialize");
    Check(frame->SetSize(static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height)), "SetSize");
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&format), "SetPixelFormat");
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        throw Error("SetPixelFormat", static_cast<DWORD>(WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT));
    Check(frame->WritePixels(static_cast<UINT>(pixels.height), static_cast<UINT>(stride),
                             static_cast<UINT>(rows.size()), rows.data()),
          "WritePixels");
    Check(frame->Commit(), "IWICBitmapFrameEncode::Commit");
    Check(encoder->Commit(), "IWICBitmapEncoder::Commit");

    STATSTG status{};
    Check(stream->Stat(&status, STATFLAG_NONAME), "IStream::Stat");
    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.Get(), &memory), "GetHGlobalFromStream");
    const auto size = static_cast<size_t>(status.cbSize.QuadPart);
    const void* bytes = GlobalLock(memory);
    if (!bytes)
        RaiseLastError("GlobalLock");
    std::string png(static_cast<const char*>(bytes), size);
    GlobalUnlock(memory);
    return png;
}

} // namespace base
