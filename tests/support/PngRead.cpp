#include "support/PngRead.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

namespace picture {

namespace {

template <class T>
struct Held {
    T* object = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (object)
            object->Release();
    }
};

} // namespace

std::optional<base::Pixels> ReadPng(std::string_view bytes)
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::optional<base::Pixels> read;
    {
        Held<IWICImagingFactory> factory;
        Held<IWICStream> stream;
        Held<IWICBitmapDecoder> decoder;
        Held<IWICBitmapFrameDecode> frame;
        Held<IWICFormatConverter> converter;
        GUID container{};
        UINT width = 0;
        UINT height = 0;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_PPV_ARGS(&factory.object))) &&
            SUCCEEDED(factory.object->CreateStream(&stream.object)) &&
            SUCCEEDED(stream.object->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                                          static_cast<DWORD>(bytes.size()))) &&
            SUCCEEDED(factory.object->CreateDecoderFromStream(stream.object, nullptr, WICDecodeMetadataCacheOnDemand,
                                                              &decoder.object)) &&
            SUCCEEDED(decoder.object->GetContainerFormat(&container)) &&
            IsEqualGUID(container, GUID_ContainerFormatPng) && SUCCEEDED(decoder.object->GetFrame(0, &frame.object)) &&
            SUCCEEDED(frame.object->GetSize(&width, &height)) &&
            SUCCEEDED(factory.object->CreateFormatConverter(&converter.object)) &&
            SUCCEEDED(converter.object->Initialize(frame.object, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                                   nullptr, 0, WICBitmapPaletteTypeCustom))) {
            base::Pixels pixels{static_cast<int>(width), static_cast<int>(height),
                                std::vector<std::uint32_t>(static_cast<size_t>(width) * height)};
            if (SUCCEEDED(converter.object->CopyPixels(nullptr, width * 4, width * height * 4,
                                                       reinterpret_cast<BYTE*>(pixels.bgra.data()))))
                read = std::move(pixels);
        }
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return read;
}

} // namespace picture
