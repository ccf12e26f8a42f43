// Pictures as PNG files, written by the Windows Imaging Component.

// The image codecs' class and interface identifiers, defined here once.
#include <initguid.h>

#include "toolkit/win32/native.h"

#include <wincodec.h>

namespace {

// A COM object, released when it goes.
template <class T>
struct TReleased {
  T* Object = nullptr;
  ~TReleased() {
    if (Object != nullptr) Object->Release();
  }
  T** operator&() { return &Object; }
  T* operator->() const { return Object; }
};

// COM for this thread while a picture is written, unless it runs already.
class TCom {
 public:
  TCom() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~TCom() {
    if (started_) CoUninitialize();
  }
  TCom(const TCom&) = delete;
  TCom& operator=(const TCom&) = delete;

 private:
  bool started_;
};

}  // namespace

bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& file) {
  BITMAP size{};
  if (GetObjectW(bitmap, sizeof size, &size) == 0) return false;
  const TCom com;
  TReleased<IWICImagingFactory> factory;
  TReleased<IWICBitmap> source;
  TReleased<IWICStream> stream;
  TReleased<IWICBitmapEncoder> encoder;
  TReleased<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID pixelFormat = GUID_WICPixelFormat24bppBGR;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
         SUCCEEDED(
             factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source)) &&
         SUCCEEDED(factory->CreateStream(&stream)) &&
         SUCCEEDED(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
         SUCCEEDED(encoder->Initialize(stream.Object, WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
         SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(
             frame->SetSize(static_cast<UINT>(size.bmWidth), static_cast<UINT>(size.bmHeight))) &&
         SUCCEEDED(frame->SetPixelFormat(&pixelFormat)) &&
         SUCCEEDED(frame->WriteSource(source.Object, nullptr)) && SUCCEEDED(frame->Commit()) &&
         SUCCEEDED(encoder->Commit());
}
