// The Jacobi iteration's inner loop over one row, written as plain loops the compiler
// vectorises. Included by two sources, each inside a namespace of its own and built for its own
// processors; keep it free of library templates, so the two builds share no inline code.

void Jacobi(const float* row, const float* down, const float* up, const float* b, std::size_t bStride, float* out, std::size_t from,
            std::size_t to, std::size_t step, float alpha, float invBeta) {
    // The common shapes as loops of their own, so each has constant strides: interleaved values
    // whose right-hand side has the same layout (diffusion), and one channel whose right-hand side
    // is the first channel of a two-channel grid (pressure).
    if (bStride == 1 && step == 2) {
        for (std::size_t i = from; i < to; ++i) out[i] = (row[i - 2] + row[i + 2] + down[i] + up[i] + alpha * b[i]) * invBeta;
    } else if (bStride == 2 && step == 1) {
        for (std::size_t i = from; i < to; ++i) out[i] = (row[i - 1] + row[i + 1] + down[i] + up[i] + alpha * b[2 * i]) * invBeta;
    } else {
        for (std::size_t i = from; i < to; ++i)
            out[i] = (row[i - step] + row[i + step] + down[i] + up[i] + alpha * b[i * bStride]) * invBeta;
    }
}
