#!/usr/bin/python3
"""Draws the program's pictures into resources/pictures/.

Run with Debian's python3 and python3-pil:  /usr/bin/python3 tools/make-pictures.py
The pictures are committed; the build does not run this script.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "pictures")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

BLUE = (31, 122, 216)
BLUE_LIGHT = (59, 155, 245)
WHITE = (255, 255, 255)


def font(size):
    return ImageFont.truetype(FONT, size)


def gradient(size, top, bottom):
    w, h = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(h):
        t = y / max(1, h - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (w, y)], fill=colour)
    return image


def draw_mark(draw, x, y, size, colour=WHITE):
    """The product mark: a rounded square with a downward arrow."""
    draw.rounded_rectangle([x, y, x + size, y + size], radius=size // 5, outline=colour,
                           width=max(2, size // 12))
    cx = x + size / 2
    draw.line([(cx, y + size * 0.22), (cx, y + size * 0.68)], fill=colour, width=max(2, size // 10))
    draw.polygon([(cx - size * 0.22, y + size * 0.5), (cx + size * 0.22, y + size * 0.5),
                  (cx, y + size * 0.78)], fill=colour)


def corner_logo():
    image = gradient((135, 60), BLUE_LIGHT, BLUE)
    draw = ImageDraw.Draw(image)
    draw_mark(draw, 14, 14, 34)
    draw.text((56, 14), "Pelvaro", font=font(20), fill=WHITE)
    image.save(os.path.join(OUT, "corner_logo.jpg"), quality=92)


def banner():
    image = gradient((748, 66), (42, 130, 228), (24, 92, 180))
    draw = ImageDraw.Draw(image)
    for i in range(12):
        draw.ellipse([520 + i * 22, -30 + (i % 3) * 18, 600 + i * 22, 50 + (i % 3) * 18],
                     outline=(255, 255, 255, 40))
    draw_mark(draw, 18, 12, 42)
    draw.text((72, 10), "Pelvaro", font=font(26), fill=WHITE)
    draw.text((230, 20), "精品资源 · 一键下载 · 快速方便", font=font(20), fill=(225, 238, 255))
    image.save(os.path.join(OUT, "banner.jpg"), quality=92)


def main_skin():
    image = Image.new("RGB", (750, 500), (244, 246, 249))
    top = gradient((750, 61), BLUE_LIGHT, BLUE)
    image.paste(top, (0, 0))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 465, 749, 499], fill=(236, 240, 245))
    draw.line([(0, 465), (749, 465)], fill=(221, 227, 234))
    draw.rectangle([0, 0, 749, 499], outline=BLUE)
    image.save(os.path.join(OUT, "main_skin.jpg"), quality=92)


def divider():
    image = Image.new("RGBA", (10, 404), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for y in range(404):
        alpha = int(200 * math.sin(math.pi * y / 403))
        draw.point((4, y), fill=(31, 122, 216, alpha))
        draw.point((5, y), fill=(31, 122, 216, alpha // 2))
    image.save(os.path.join(OUT, "divider.png"))


def loading():
    frames = []
    for i in range(32):
        frame = Image.new("RGB", (150, 150), WHITE)
        draw = ImageDraw.Draw(frame)
        start = i * (360 / 32)
        for k in range(12):
            angle = math.radians(start + k * 30)
            shade = int(230 - 200 * (k / 11))
            x = 75 + 44 * math.cos(angle)
            y = 68 + 44 * math.sin(angle)
            r = 4 + k * 0.5
            draw.ellipse([x - r, y - r, x + r, y + r], fill=(shade, shade + 10 if shade < 245 else 255, 255))
        draw.text((75, 132), "正在加载", font=font(13), fill=(90, 100, 115), anchor="mm")
        frames.append(frame.convert("P", palette=Image.ADAPTIVE, colors=64))
    frames[0].save(os.path.join(OUT, "loading.gif"), save_all=True, append_images=frames[1:],
                   duration=40, loop=0, disposal=1, optimize=False)


def folder_icon():
    image = Image.new("RGBA", (18, 20), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for row in range(3):
        for col in range(3):
            x = 1 + col * 6
            y = 2 + row * 6
            draw.rectangle([x, y, x + 3, y + 3], fill=WHITE)
    image.save(os.path.join(OUT, "folder_icon.png"))


def toolbar_face(path, caption, icon):
    image = Image.new("RGBA", (122, 61), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    icon(draw)
    draw.text((50, 30), caption, font=font(15), fill=WHITE, anchor="lm")
    image.save(os.path.join(OUT, path))


def four_squares(draw):
    for row in range(2):
        for col in range(2):
            x = 12 + col * 14
            y = 16 + row * 14
            draw.rounded_rectangle([x, y, x + 11, y + 11], radius=2, fill=WHITE)


def thumbs_up(draw):
    draw.rounded_rectangle([12, 28, 19, 44], radius=2, fill=WHITE)
    draw.polygon([(22, 28), (30, 16), (33, 17), (31, 27), (40, 27), (41, 31), (37, 44), (22, 44)],
                 fill=WHITE)


def about_strip():
    image = Image.new("RGBA", (640, 18), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for x in range(640):
        t = x / 639
        draw.line([(x, 6), (x, 17)], fill=(int(31 + 28 * t), int(122 + 33 * t), 216 + int(29 * t), 255))
    draw.text((320, 12), "Pelvaro · 资源分享", font=font(10), fill=WHITE, anchor="mm")
    image.save(os.path.join(OUT, "about_strip.png"))


def about_logo():
    image = Image.new("RGBA", (110, 49), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw_mark(draw, 2, 8, 32, colour=BLUE)
    draw.text((40, 24), "Pelvaro", font=font(18), fill=BLUE, anchor="lm")
    image.save(os.path.join(OUT, "about_logo.png"))


def about_tiles():
    image = Image.new("RGBA", (101, 101), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    colours = [(242, 80, 34), (127, 186, 0), (0, 164, 239), (255, 185, 0)]
    for i, colour in enumerate(colours):
        x = 2 + (i % 2) * 50
        y = 2 + (i // 2) * 50
        draw.rounded_rectangle([x, y, x + 46, y + 46], radius=6, fill=colour)
    image.save(os.path.join(OUT, "about_tiles.png"))


def main():
    os.makedirs(OUT, exist_ok=True)
    corner_logo()
    banner()
    main_skin()
    divider()
    loading()
    folder_icon()
    toolbar_face("toolbar_listing.png", "资源库", four_squares)
    toolbar_face("toolbar_home.png", "广告赞助", thumbs_up)
    about_strip()
    about_logo()
    about_tiles()


if __name__ == "__main__":
    main()
