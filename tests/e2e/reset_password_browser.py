#!/usr/bin/python3
"""A user who forgot the password, end to end: ask for the link, take it from the outbox, set a
new password on the reset page in headless Chromium, and sign in with it.

Usage: reset_password_browser.py OBRANOVA_SERVER_BINARY [SCREENSHOT_DIR]
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

SERVER = sys.argv[1]
SHOTS = sys.argv[2] if len(sys.argv) > 2 else os.environ.get("OBRANOVA_SHOTS_DIR", "")
EMAIL = "olvido@obranova.test"


def call(base, path, body):
    request = urllib.request.Request(base + path, json.dumps(body).encode(), {"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=15) as answer:
            return answer.status, json.load(answer)
    except urllib.error.HTTPError as refused:
        return refused.code, json.load(refused)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def shot(driver, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        driver.save_screenshot(os.path.join(SHOTS, name))


def main():
    work = tempfile.TemporaryDirectory()
    database = os.path.join(work.name, "reset.db")
    server = subprocess.Popen([SERVER, "serve", "--quiet", "--listen", "127.0.0.1:0", "--database", database],
                              stdout=subprocess.PIPE, text=True)
    driver = None
    try:
        match = re.search(r"listening on (http://\S+)", server.stdout.readline())
        check(match, "the server did not announce its address")
        base = match.group(1)

        status, _ = call(base, "/register.php", {"name": "Olga Olvido", "email": EMAIL, "password": "vieja123"})
        check(status == 200, "registration failed")
        status, answer = call(base, "/auth/forgot_password.php", {"email": EMAIL})
        check(status == 200 and answer["ok"], f"the reset request was refused: {answer}")

        # No SMTP server configured: the message waits in the outbox, which the command lists.
        outbox = subprocess.run([SERVER, "outbox", "--database", database], capture_output=True, text=True,
                                check=True).stdout
        link = re.search(re.escape(base) + r"/restablecer\?token=[0-9a-f]{64}", outbox)
        check(link, "no reset link in the outbox:\n" + outbox)

        options = webdriver.ChromeOptions()
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1100,800", "--lang=es-AR"):
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        driver.get(link.group(0))
        check("Creá una nueva contraseña" in driver.find_element(By.TAG_NAME, "h1").text, "the form did not show")
        # The inline style is allowed by its hash in the content security policy: it must apply.
        radius = driver.execute_script("return getComputedStyle(document.querySelector('main')).borderRadius")
        check(radius == "22px", f"the page's style was blocked (border radius {radius!r})")
        check(driver.switch_to.active_element.get_attribute("id") == "password", "the first field has no focus")

        # A mismatch first: the page says so and keeps the link usable.
        driver.find_element(By.ID, "password").send_keys("nueva2024")
        driver.find_element(By.ID, "password_confirmation").send_keys("nueva2025")
        driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        WebDriverWait(driver, 15).until(expected_conditions.presence_of_element_located((By.ID, "problema")))
        check("Las contraseñas no coinciden." in driver.find_element(By.ID, "problema").text, "no mismatch message")

        driver.find_element(By.ID, "password").send_keys("nueva2024")
        driver.find_element(By.ID, "password_confirmation").send_keys("nueva2024")
        shot(driver, "restablecer-formulario.png")
        driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        WebDriverWait(driver, 15).until(
            expected_conditions.text_to_be_present_in_element((By.TAG_NAME, "h1"), "Tu contraseña se cambió"))
        shot(driver, "restablecer-listo.png")

        status, answer = call(base, "/login.php", {"email": EMAIL, "password": "nueva2024"})
        check(status == 200 and answer["ok"], f"sign-in with the new password failed: {answer}")
        status, _ = call(base, "/login.php", {"email": EMAIL, "password": "vieja123"})
        check(status == 401, "the old password still works")

        driver.get(link.group(0))
        check("no es válido" in driver.find_element(By.TAG_NAME, "h1").text, "a used link still shows the form")
        shot(driver, "restablecer-enlace-vencido.png")
        driver.set_window_size(380, 760)
        driver.get(link.group(0))
        shot(driver, "restablecer-enlace-vencido-angosto.png")
        print("reset password in the browser: ok")
        return 0
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait(timeout=15)


if __name__ == "__main__":
    sys.exit(main())
