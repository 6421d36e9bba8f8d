// Reads 8-bit PNGs (grey, RGB, RGBA; not interlaced), as browsers and libpng write them, into
// RGBA pixels, and measures pictures the way the desktop tests do.
import zlib from 'node:zlib';

export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0, height = 0, type = 0, offset = 8;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const kind = buffer.toString('latin1', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit PNGs without interlace');
    } else if (kind === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const channels = {0: 1, 2: 3, 4: 2, 6: 4}[type];
  if (!channels) throw new Error(`PNG colour type ${type} not read`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) {
        value += a;
      } else if (filter === 2) {
        value += b;
      } else if (filter === 3) {
        value += (a + b) >> 1;
      } else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + i] = value & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const s = rows.subarray(i * channels, (i + 1) * channels);
    const grey = channels <= 2;
    rgba[i * 4] = s[0];
    rgba[i * 4 + 1] = grey ? s[0] : s[1];
    rgba[i * 4 + 2] = grey ? s[0] : s[2];
    rgba[i * 4 + 3] = channels === 4 ? s[3] : channels === 2 ? s[1] : 255;
  }
  return {width, height, rgba};
}

export function pixel(image, x, y) {
  const at = (y * image.width + x) * 4;
  return [image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]];
}

// The brightest pixel (by red plus green) within `radius` of (x, y).
export function brightest(image, x, y, radius) {
  let best = [0, 0, 0];
  for (let j = Math.max(0, y - radius); j <= Math.min(image.height - 1, y + radius); ++j) {
    for (let i = Math.max(0, x - radius); i <= Math.min(image.width - 1, x + radius); ++i) {
      const p = pixel(image, i, j);
      if (p[0] + p[1] > best[0] + best[1]) best = p;
    }
  }
  return best;
}

// Root mean square difference of the red, green and blue channels, as a fraction of 255.
export function rmse(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let sum = 0;
  for (let i = 0; i < a.width * a.height * 4; ++i) {
    if (i % 4 === 3) continue;
    const d = a.rgba[i] - b.rgba[i];
    sum += d * d;
  }
  return Math.sqrt(sum / (a.width * a.height * 3)) / 255;
}

// The mean absolute difference of two pictures' channels, as a fraction of 255.
export function meanDifference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.rgba.length; ++i) {
    if (i % 4 !== 3) sum += Math.abs(a.rgba[i] - b.rgba[i]);
  }
  return sum / (a.width * a.height * 3) / 255;
}
