function text = version ()
  % The MATLAB release the test emulates.
  global matlab_host
  text = matlab_host.version;
end
