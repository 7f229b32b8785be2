// Paints the home-screen icon of the browser game, a PNG of the given size:
// two round "pictures" side by side on the sky-to-lime gradient, the right
// one with a gold spot where the left has none. Run by scripts/build-web.sh:
//   node make-icon.js SIZE OUT.png
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const size = Number(process.argv[2]);
const out = process.argv[3];
if (!(size >= 16 && size <= 1024) || !out) {
  console.error('usage: node make-icon.js SIZE OUT.png');
  process.exit(2);
}

const mix = (a, b, t) => Math.round(a + (b - a) * t);
const sky = [0x55, 0xa9, 0xff], lime = [0xc3, 0xff, 0x74], white = [0xff, 0xff, 0xff];
const ink = [0x1c, 0x3d, 0x5a], gold = [0xff, 0xc4, 0x2e];

function colourAt(x, y) {
  const u = x / size, v = y / size;
  let c = [0, 1, 2].map((i) => mix(sky[i], lime[i], (u + v) / 2));
  for (const [cx, spot] of [[0.31, false], [0.69, true]]) {
    const d = Math.hypot(u - cx, v - 0.5);
    if (d < 0.2) c = d > 0.175 ? ink : white;
    if (spot && Math.hypot(u - cx - 0.04, v - 0.46) < 0.07) c = gold;
  }
  return c;
}

const raw = Buffer.alloc((size * 3 + 1) * size);
for (let y = 0; y < size; ++y) {
  raw[y * (size * 3 + 1)] = 0;
  for (let x = 0; x < size; ++x) {
    const c = colourAt(x + 0.5, y + 0.5);
    raw.set(c, y * (size * 3 + 1) + 1 + x * 3);
  }
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}
const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header[8] = 8;  // bits per channel
header[9] = 2;  // RGB
fs.writeFileSync(out, Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk('IHDR', header),
  chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
  chunk('IEND', Buffer.alloc(0)),
]));
