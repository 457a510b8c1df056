// Taking a 12-megapixel camera photo (4000 × 3000) as a candidate's photo: the whole conversion,
// and its decoding and resampling steps alone.
#include "candidates/candidate_photo.h"
#include "candidates/jpeg_decoder.h"
#include "candidates/photo_resampling.h"
#include "support/test_jpeg.h"

#include <benchmark/benchmark.h>

namespace {

// Times turning a 4000×3000 JPEG into a candidate photo, then decoding alone and bilinear
// resampling to 320×240 alone, so each step's share of the whole can be seen. cameraPhoto encodes
// the pattern image on its first call and hands the same bytes to every later call. The resample
// benchmark decodes once before its loop, so only the resampling is timed.
const QByteArray& cameraPhoto()
{
    static const QByteArray jpeg = testing_support::encodeJpeg(testing_support::patternImage(4000, 3000), {{}, 92});
    return jpeg;
}

void BM_PhotoFromCameraJpeg(benchmark::State& state)
{
    const candidates::CandidatePhoto photo;
    for (auto _ : state) {
        const candidates::PhotoOutcome outcome = photo.fromBytes(cameraPhoto());
        benchmark::DoNotOptimize(outcome.bitmap.data());
    }
    // Reports the JPEG size in megabytes of 10^6 bytes.
    state.counters["jpeg_MB"] = double(cameraPhoto().size()) / 1e6;
}
BENCHMARK(BM_PhotoFromCameraJpeg)->Unit(benchmark::kMillisecond);

void BM_PhotoDecodeOnly(benchmark::State& state)
{
    const candidates::JpegDecoder decoder;
    for (auto _ : state) {
        const candidates::DecodedJpeg decoded = decoder.decode(cameraPhoto());
        benchmark::DoNotOptimize(decoded.image.pixels.data());
    }
}
BENCHMARK(BM_PhotoDecodeOnly)->Unit(benchmark::kMillisecond);

void BM_PhotoResampleOnly(benchmark::State& state)
{
    const candidates::RgbImage decoded = candidates::JpegDecoder().decode(cameraPhoto()).image;
    for (auto _ : state) {
        const candidates::RgbImage image = candidates::resampleBilinear(decoded, {320, 240});
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(BM_PhotoResampleOnly)->Unit(benchmark::kMillisecond);

} // namespace
